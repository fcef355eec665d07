// Timeline: the keyframed animation of a layout document, run as an action on
// the document's root node (or on a node inside it).
//
// Time is counted in frames at 60 frames per second; a time speed of s advances
// 60 × s frames per second of game time. A timeline holds tracks (one node, one
// property, keyframes with an easing curve each) and named animations, which are
// frame ranges [startIndex, endIndex]. Playing a range from its start to its end
// frame takes (end − start) / (60 × speed) seconds: at speed 1 the range 0–30
// reaches frame 30 on the 30th fixed step, and the end callbacks run on that step.
//
// Tracks name their node by a path of names below the document root. They are
// bound when the timeline starts on a node (runAction): a path is looked up from
// that node; when the timeline runs on a node inside the document (say its child
// "body", taken out by the game), a path that passes through a node of that name
// is looked up from there on. Tracks whose node is not found do nothing.
//
// A finished timeline stays on its node (isDone() is always false) so that it can
// be played again and found again: a timeline registered under its node's tag is
// found with Timeline::findOnNode(node). It stops with the node (cleanup).
//
// Frame events fire exactly once each time playback reaches or passes their
// frame, in frame order, also when one step passes several frames or wraps a
// loop; the frame playback starts from counts as reached (on the first step).
// gotoFrameAndPause() shows a frame without firing its events.
//
// Callbacks may play another animation, pause, or remove the node: the rest of
// the step is then dropped, and the new animation advances from the next step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Easing.h"
#include "engine/Ref.h"

namespace engine {

class Node;

// Frames per second of every timeline.
inline constexpr int kTimelineFps = 60;

// A named range of frames; both ends are inclusive frame numbers.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

// What a frame-event callback receives. `node` is the node of the event's track
// and lives at least until the callback returns.
struct FrameEvent {
    std::string name;
    int frame = 0;
    Node* node = nullptr;
};

// The properties a track can animate. Position, Scale and Anchor take two numbers,
// Color three (0..255 each), Opacity one (0..255), Rotation one (degrees,
// clockwise), Visible a flag, ZOrder a whole number, Picture a sprite-frame or
// picture name, Event an event name. Visible, ZOrder and Picture switch at their
// keyframes; the others are eased from one keyframe to the next.
enum class TimelineProperty {
    Position,
    PositionX,
    PositionY,
    Scale,
    ScaleX,
    ScaleY,
    Rotation,
    Opacity,
    Color,
    Visible,
    Anchor,
    ZOrder,
    Picture,
    Event,
};

// The name layout documents use for a property ("position", "x", "scaleX", ...).
const char* timelinePropertyName(TimelineProperty property);
// False (and *out untouched) for an unknown name.
[[nodiscard]] bool timelinePropertyFromName(const std::string& name, TimelineProperty* out);
// How many numbers a keyframe of the property carries: 1, 2 or 3; 0 for the
// properties whose value is a text (Picture, Event).
int timelinePropertyComponents(TimelineProperty property);
// True for the properties that switch at keyframes instead of easing between them.
bool timelinePropertyIsDiscrete(TimelineProperty property);

struct TimelineKeyframe {
    int frame = 0;
    // The numbers of the value (unused components stay 0; Visible is 0 or 1).
    float value[3] = {0.0f, 0.0f, 0.0f};
    // The value of Picture and Event keyframes.
    std::string text;
    // The curve from this keyframe to the next one.
    EasingType easing = EasingType::Linear;
};

struct TimelineTrack {
    // Names from the document root down to the node; empty for the root itself.
    std::vector<std::string> nodePath;
    TimelineProperty property = TimelineProperty::Position;
    // Ascending frames, at most one keyframe per frame.
    std::vector<TimelineKeyframe> keyframes;
};

class Timeline : public Action {
public:
    using FrameEventCallback = std::function<void(const FrameEvent&)>;

    // An empty timeline of duration 0, not playing.
    static Timeline* create();
    bool init();

    // The timeline registered under `node`'s tag (see LayoutLoader), or null.
    static Timeline* findOnNode(const Node* node);

    // ---- content
    // Length in frames; a fresh timeline's playing range is [0, duration].
    void setDuration(int frames);
    int getDuration() const { return duration_; }
    // Adds a track; its keyframes are put in frame order (a later keyframe on the
    // same frame replaces the earlier one). Takes effect the next time the
    // timeline starts on a node.
    void addTrack(TimelineTrack track);
    const std::vector<TimelineTrack>& getTracks() const { return *tracks_; }
    // Replaces every track by a shared list (not copied; timelines made from one
    // document share it). Each track's keyframes must be in ascending frame order.
    void setTracks(std::shared_ptr<const std::vector<TimelineTrack>> tracks);

    // ---- named animations
    // Adds an animation; one of the same name is replaced.
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);
    bool IsAnimationInfoExists(const std::string& name) const { return hasAnimation(name); }
    bool hasAnimation(const std::string& name) const { return findAnimation(name) != nullptr; }
    // The animation of that name; an empty name and frames 0–0 when there is none.
    AnimationInfo getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return animations_; }

    // ---- playback
    // Plays the named animation from its start frame; an unknown name logs one
    // line and changes nothing.
    void play(const std::string& name, bool loop);
    // Plays from startFrame to the end of the timeline.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Plays the range [startFrame, endFrame] starting at currentFrame (clamped into
    // the range). Negative frames count as 0; an end before the start as the start.
    void gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop);
    // Shows `frame` and stops there; resume() goes on from it to the end of the range.
    void gotoFrameAndPause(int frame);
    void pause();
    // Goes on playing; does nothing after a range played once has ended.
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    // 1 is 60 frames per second; negative speeds count as 0 (standing still).
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return speed_; }
    // The frame shown now (the whole frame reached).
    int getCurrentFrame() const;
    // The playing range.
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    // The animation being played: the one started by play(), or the one whose
    // range a gotoFrameAndPlay() matches exactly; empty otherwise.
    const std::string& getPlayingAnimationName() const { return playingAnimation_; }

    // ---- callbacks; an empty function clears
    void setFrameEventCallFunc(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }
    void clearFrameEventCallFunc() { frameEventCallback_ = nullptr; }
    // Called each time the named animation, being played, reaches its end frame
    // (every pass when looping). Kept until replaced or cleared.
    void setAnimationEndCallFunc(const std::string& animationName, std::function<void()> callback);
    void clearAnimationEndCallFunc(const std::string& animationName) {
        setAnimationEndCallFunc(animationName, nullptr);
    }
    // Called each time the playing range reaches its last frame (every loop pass),
    // after the animation-end callback of that step.
    void setLastFrameCallFunc(std::function<void()> callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    // ---- Action
    // A timeline with the same duration, speed, tracks and animations, not started,
    // without callbacks.
    Timeline* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

protected:
    ENGINE_ALLOW_CREATE;
    Timeline() = default;

private:
    struct Binding {
        const TimelineTrack* track = nullptr;
        RefPtr<Node> node;
        int appliedKey = -2;  // keyframe region last applied; see applyPose
    };
    struct BoundEvent {
        int frame = 0;
        const std::string* name = nullptr;
        RefPtr<Node> node;
    };
    struct EndCallback {
        std::string animation;
        std::function<void()> callback;
    };

    const AnimationInfo* findAnimation(const std::string& name) const;
    void bind();
    Node* resolve(const std::vector<std::string>& path, bool* viaFallback) const;
    // `tweens` false: eased values between keyframes are left out (nothing is
    // drawn); held and switched values are still set as their regions are entered.
    void applyPose(bool force, bool tweens = true);
    void applyBinding(Binding& binding, double position, bool force, bool tweens);
    // A step's pose: skipped while no track can change (see quietUntil_).
    void advancePose(bool tweens);
    // Fires the events of frames [eventCursor_, frame]; false when a callback
    // changed the playback or stopped the timeline.
    bool fireEventsUpTo(int frame, uint64_t generation);
    bool reachEnd(uint64_t generation);
    bool interrupted(uint64_t generation) const { return generation != generation_ || target_ == nullptr; }

    int duration_ = 0;
    std::shared_ptr<const std::vector<TimelineTrack>> tracks_;
    std::vector<AnimationInfo> animations_;

    double position_ = 0.0;  // frames, may be fractional at speeds other than 1
    int startFrame_ = 0;
    int endFrame_ = 0;
    int eventCursor_ = 0;  // first frame whose events have not fired in this pass
    bool playing_ = false;
    bool loop_ = false;
    bool everPlayed_ = false;
    bool wrapPending_ = false;  // a looping range reached its end; the next step starts over
    // While nothing is drawn: the first frame at which some track enters another
    // keyframe region (before it the pose is as set); -1 when unknown.
    double quietUntil_ = -1.0;
    float speed_ = 1.0f;
    uint64_t generation_ = 0;  // bumped by every change of playback
    std::string playingAnimation_;

    std::vector<Binding> bindings_;
    std::vector<BoundEvent> events_;  // sorted by frame, then by track order

    FrameEventCallback frameEventCallback_;
    std::function<void()> lastFrameCallback_;
    std::vector<EndCallback> endCallbacks_;
};

}  // namespace engine

/*
 * Plays keyframed tracks on a node tree as an action. The tracks sit in a shared, immutable list;
 * bind() resolves each one to a node when the action starts and splits them into property bindings
 * and a frame-sorted event list. From then on step() turns time into frames, moves position_, sets
 * the pose through applyBinding(), and then fires the frame events and end callbacks that were
 * reached. The goto and play calls set the range, position and event cursor directly and show the
 * pose at once if there is a target. Callbacks may change playback in the middle of a step, so
 * playback changes bump generation_, and a step that finds the number changed or the target gone
 * drops its remaining work.
 */
#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {

// Frame positions closer than this to a whole frame count as that frame, so that
// sums of float steps land exactly on their frames.
constexpr double kFrameEpsilon = 1e-4;
// Loop passes one step may run through (a huge speed on a short loop).
constexpr int kMaxPassesPerStep = 64;

struct PropertyName {
    TimelineProperty property;
    const char* name;
    int components;
    bool discrete;
};

// Both lookups scan this table, by enum value or by name, so the order of the rows carries no
// meaning. A property without a row would be reported as "position", with 0 components and not
// discrete, so a new enum value needs a row here as well as a case in applyBinding().
constexpr PropertyName kProperties[] = {
    {TimelineProperty::Position, "position", 2, false}, {TimelineProperty::PositionX, "x", 1, false},
    {TimelineProperty::PositionY, "y", 1, false},       {TimelineProperty::Scale, "scale", 2, false},
    {TimelineProperty::ScaleX, "scaleX", 1, false},     {TimelineProperty::ScaleY, "scaleY", 1, false},
    {TimelineProperty::Rotation, "rotation", 1, false}, {TimelineProperty::Opacity, "opacity", 1, false},
    {TimelineProperty::Color, "color", 3, false},       {TimelineProperty::Visible, "visible", 1, true},
    {TimelineProperty::Anchor, "anchor", 2, false},     {TimelineProperty::ZOrder, "z", 1, true},
    {TimelineProperty::Picture, "picture", 0, true},    {TimelineProperty::Event, "event", 0, true},
};

const PropertyName* propertyEntry(TimelineProperty property) {
    for (const PropertyName& p : kProperties)
        if (p.property == property) return &p;
    return nullptr;
}

// Keeps rounding errors from piling up over many steps: 29.99995 becomes 30, while 29.5 is left as
// it is.
double snapToFrame(double position) {
    const double whole = std::round(position);
    return std::fabs(position - whole) < kFrameEpsilon ? whole : position;
}

int wholeFrame(double position) { return static_cast<int>(std::floor(position + kFrameEpsilon)); }

// Swaps the picture of a sprite (a frame name, else a picture file); other nodes
// have none to swap.
void applyPicture(Node* node, const std::string& name) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) (void)sprite->setSpriteFrame(name);
}

// Rounds and then clamps before narrowing, so a value outside the byte range stops at its limit
// instead of wrapping round: 260 gives 255, and -3 gives 0.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

const char* timelinePropertyName(TimelineProperty property) {
    const PropertyName* p = propertyEntry(property);
    return p ? p->name : "position";
}

bool timelinePropertyFromName(const std::string& name, TimelineProperty* out) {
    for (const PropertyName& p : kProperties) {
        if (name == p.name) {
            *out = p.property;
            return true;
        }
    }
    return false;
}

int timelinePropertyComponents(TimelineProperty property) {
    const PropertyName* p = propertyEntry(property);
    return p ? p->components : 0;
}

bool timelinePropertyIsDiscrete(TimelineProperty property) {
    const PropertyName* p = propertyEntry(property);
    return p && p->discrete;
}

// ---------------------------------------------------------------- content

Timeline* Timeline::create() { return createObject<Timeline>(); }

bool Timeline::init() {
    // tracks_ is dereferenced without a null check elsewhere, so it points to an empty list from
    // the beginning.
    tracks_ = std::make_shared<const std::vector<TimelineTrack>>();
    return true;
}

Timeline* Timeline::findOnNode(const Node* node) {
    if (!node) return nullptr;
    // The node's own tag serves as the key, so a timeline is found only while its tag equals that
    // of the node. An action of another type under that tag gives null through the cast.
    return dynamic_cast<Timeline*>(node->getActionByTag(node->getTag()));
}

void Timeline::setDuration(int frames) {
    duration_ = std::max(0, frames);
    // Once anything has been played, the range belongs to the playback calls, and a new duration
    // leaves it alone.
    if (!everPlayed_) endFrame_ = duration_;
}

void Timeline::addTrack(TimelineTrack track) {
    // The sort has to be stable: keyframes on the same frame keep the order they were given in,
    // which lets the loop below take the later one. Frames 10, 0, 10 become 0, 10 with the value
    // of the second 10. Distinct ascending frames also keep the span in applyBinding() above zero.
    std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                     [](const TimelineKeyframe& a, const TimelineKeyframe& b) { return a.frame < b.frame; });
    // Keep the last keyframe of each frame.
    std::vector<TimelineKeyframe> unique;
    for (TimelineKeyframe& k : track.keyframes) {
        if (!unique.empty() && unique.back().frame == k.frame) {
            unique.back() = std::move(k);
        } else {
            unique.push_back(std::move(k));
        }
    }
    track.keyframes = std::move(unique);
    // Copy on write: clones share their tracks.
    auto tracks = std::make_shared<std::vector<TimelineTrack>>(*tracks_);
    tracks->push_back(std::move(track));
    tracks_ = std::move(tracks);
}

void Timeline::setTracks(std::shared_ptr<const std::vector<TimelineTrack>> tracks) {
    // A null list is turned into an empty one, so that tracks_ can always be dereferenced. Nothing
    // is sorted here, unlike in addTrack().
    tracks_ = tracks ? std::move(tracks) : std::make_shared<const std::vector<TimelineTrack>>();
}

// The pointer leads into animations_ and is good only until that vector is changed; callers copy
// what they need to keep.
const AnimationInfo* Timeline::findAnimation(const std::string& name) const {
    for (const AnimationInfo& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

void Timeline::addAnimationInfo(const AnimationInfo& info) {
    for (AnimationInfo& a : animations_) {
        if (a.name == info.name) {
            a = info;
            return;
        }
    }
    animations_.push_back(info);
}

void Timeline::removeAnimationInfo(const std::string& name) {
    std::erase_if(animations_, [&](const AnimationInfo& a) { return a.name == name; });
}

AnimationInfo Timeline::getAnimationInfo(const std::string& name) const {
    const AnimationInfo* a = findAnimation(name);
    return a ? *a : AnimationInfo{};
}

// Clearing leaves the entry in place with an empty function, which reachEnd() skips. An empty
// function for a name that has no entry adds nothing.
void Timeline::setAnimationEndCallFunc(const std::string& animationName, std::function<void()> callback) {
    for (EndCallback& e : endCallbacks_) {
        if (e.animation == animationName) {
            e.callback = std::move(callback);
            return;
        }
    }
    if (callback) endCallbacks_.push_back({animationName, std::move(callback)});
}

// ---------------------------------------------------------------- playback

void Timeline::play(const std::string& name, bool loop) {
    const AnimationInfo* a = findAnimation(name);
    if (!a) {
        logWarning("timeline: no animation \"%s\" to play", name.c_str());
        return;
    }
    // Works from a copy, because `name` may be the very string returned by
    // getPlayingAnimationName(), which gotoFrameAndPlay() clears.
    const AnimationInfo info = *a;
    gotoFrameAndPlay(info.startIndex, info.endIndex, info.startIndex, loop);
    // Two animations may cover the same range, and gotoFrameAndPlay() picks the first match, so
    // the requested name is set again afterwards.
    playingAnimation_ = info.name;
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, duration_, startFrame, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    gotoFrameAndPlay(startFrame, endFrame, startFrame, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    // The start is fixed first, then the end against it, then the current frame against both. A
    // request for -5 to 20 plays 0 to 20, and 30 to 10 becomes the single frame 30.
    startFrame_ = std::max(0, startFrame);
    endFrame_ = std::max(startFrame_, endFrame);
    const int current = std::clamp(currentFrame, startFrame_, endFrame_);
    position_ = current;
    // The cursor stands on the current frame, not after it, so the events of that frame fire on
    // the first step.
    eventCursor_ = current;
    loop_ = loop;
    playing_ = true;
    everPlayed_ = true;
    wrapPending_ = false;
    // The position has jumped, so the quiet stretch worked out for the old one no longer holds; -1
    // makes the next step look at the tracks again.
    quietUntil_ = -1.0;
    ++generation_;
    playingAnimation_.clear();
    for (const AnimationInfo& a : animations_) {
        if (a.startIndex == startFrame_ && a.endIndex == endFrame_) {
            playingAnimation_ = a.name;
            break;
        }
    }
    // Without a target only the state is set; startWithTarget() shows the pose later.
    if (target_) applyPose(true);
}

void Timeline::gotoFrameAndPause(int frame) {
    const int f = std::max(0, frame);
    // The start moves to the shown frame too, so a looping range that is resumed from here wraps
    // back to this frame. The end only ever grows, to keep the frame inside the range.
    startFrame_ = f;
    endFrame_ = std::max(endFrame_, f);
    position_ = f;
    // Counts this frame's events as already passed, so a later resume() begins with those of the
    // next frame.
    eventCursor_ = f + 1;
    playing_ = false;
    everPlayed_ = true;
    wrapPending_ = false;
    quietUntil_ = -1.0;
    ++generation_;
    if (target_) applyPose(true);
}

void Timeline::pause() {
    playing_ = false;
    // Lets a step that is running callbacks notice the pause and drop its remaining passes.
    ++generation_;
}

void Timeline::resume() {
    if (playing_) return;
    // A range played once and standing on its last frame has nothing left to play. A looping one
    // may always go on: if it was paused at its end, wrapPending_ is still set and the next step
    // starts it over.
    const bool finished = !loop_ && !wrapPending_ && position_ + kFrameEpsilon >= endFrame_;
    if (finished) return;
    playing_ = true;
    everPlayed_ = true;
    ++generation_;
}

// NaN and infinity also become 0. The timeline then still counts as playing, but step() returns
// early because the advance is not positive.
void Timeline::setTimeSpeed(float speed) { speed_ = (speed > 0.0f && std::isfinite(speed)) ? speed : 0.0f; }

int Timeline::getCurrentFrame() const { return wholeFrame(position_); }

// ---------------------------------------------------------------- Action

Timeline* Timeline::clone() const {
    Timeline* t = Timeline::create();
    t->duration_ = duration_;
    // The clone has not played yet, so its range is the full duration and not the range this
    // timeline happens to be playing. The track list is shared, which is cheap because addTrack()
    // replaces the list instead of changing it.
    t->endFrame_ = duration_;
    t->tracks_ = tracks_;
    t->animations_ = animations_;
    t->speed_ = speed_;
    t->setTag(getTag());
    return t;
}

// Position and range are left as they are, so a goto or play call made before the timeline was run
// decides which frame appears first. The pose is forced because no binding has been applied yet.
void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bind();
    applyPose(true);
}

void Timeline::stop() {
    // Bindings and events hold references to their nodes; emptying both lists lets those nodes go.
    bindings_.clear();
    events_.clear();
    Action::stop();
}

Node* Timeline::resolve(const std::vector<std::string>& path, bool* viaFallback) const {
    auto walk = [](Node* from, const std::vector<std::string>& names, size_t first) -> Node* {
        Node* n = from;
        for (size_t i = first; i < names.size() && n; ++i) n = n->getChildByName(names[i]);
        return n;
    };
    *viaFallback = false;
    if (Node* n = walk(target_, path, 0)) return n;
    // Running on a node inside the document: continue the path below it.
    const std::string& here = target_->getName();
    if (here.empty()) return nullptr;
    // With the target named "body", the path body/arm fails from the target itself, then matches
    // at index 0 and goes on with "arm" below it. The path "body" alone has no names left after
    // the match and gives the target itself. If the name occurs more than once, the first
    // occurrence from which the rest can be found wins.
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != here) continue;
        if (Node* n = walk(target_, path, i + 1)) {
            *viaFallback = true;
            return n;
        }
    }
    return nullptr;
}

void Timeline::bind() {
    bindings_.clear();
    quietUntil_ = -1.0;
    events_.clear();
    if (!target_) return;
    const std::vector<TimelineTrack>& tracks = *tracks_;
    // Two passes are needed: whether tracks with an empty path belong to the target is known only
    // after all the named paths have been tried.
    std::vector<Node*> nodes(tracks.size(), nullptr);
    bool anyDirect = false;
    bool anyFallback = false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].nodePath.empty()) continue;
        bool fallback = false;
        nodes[i] = resolve(tracks[i].nodePath, &fallback);
        if (nodes[i]) (fallback ? anyFallback : anyDirect) = true;
    }
    // The root's own tracks belong to the root: when the timeline clearly runs on a
    // node inside the document they have no node.
    const bool insideDocument = anyFallback && !anyDirect;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].nodePath.empty() && !insideDocument) nodes[i] = target_;
        if (!nodes[i] || tracks[i].keyframes.empty()) continue;
        if (tracks[i].property == TimelineProperty::Event) {
            for (const TimelineKeyframe& k : tracks[i].keyframes)
                events_.push_back({k.frame, &k.text, nodes[i]});
        } else {
            // -2 lies outside the regions applyBinding() uses, so the first application always
            // searches for the region and counts as entering it.
            bindings_.push_back({&tracks[i], nodes[i], -2});
        }
    }
    // Sorted by frame for the binary search in fireEventsUpTo(); being stable, it keeps events on
    // the same frame in track order.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const BoundEvent& a, const BoundEvent& b) { return a.frame < b.frame; });
}

void Timeline::applyPose(bool force, bool tweens) {
    double quiet = std::numeric_limits<double>::infinity();
    for (Binding& b : bindings_) {
        applyBinding(b, position_, force, tweens);
        const std::vector<TimelineKeyframe>& keys = b.track->keyframes;
        // The region after the applied one begins at this keyframe, and for region -1 that is the
        // first keyframe. With bindings waiting for frames 12 and 30, the pose is quiet until 12;
        // if all are past their last keyframe, it stays quiet without limit.
        const int next = b.appliedKey + 1;
        if (next >= 0 && next < static_cast<int>(keys.size()))
            quiet = std::min(quiet, static_cast<double>(keys[static_cast<size_t>(next)].frame));
    }
    // Drawing sets eased values on every step; otherwise nothing changes before
    // the next keyframe of any track.
    quietUntil_ = tweens ? -1.0 : quiet;
}

void Timeline::advancePose(bool tweens) {
    if (!tweens && position_ + kFrameEpsilon < quietUntil_) return;
    applyPose(false, tweens);
}

// A track is applied by regions: before its first keyframe (-1, the first value
// holds), between keyframe k and k + 1 (k), after the last (its index). Values
// that switch, and the held ends, are set once when their region is entered, so
// that the game may change the property in between; eased values are set on
// every step inside their segment. When nothing is drawn the eased values are
// left out; the held and switched ones are set as when drawing.
void Timeline::applyBinding(Binding& binding, double position, bool force, bool tweens) {
    const std::vector<TimelineKeyframe>& keys = binding.track->keyframes;
    const TimelineProperty property = binding.track->property;
    const int last = static_cast<int>(keys.size()) - 1;
    // Most steps stay in the region of the last one.
    auto inRegion = [&](int region) {
        return (region < 0 || keys[region].frame <= position + kFrameEpsilon) &&
               (region >= last || keys[region + 1].frame > position + kFrameEpsilon);
    };
    int k = binding.appliedKey;
    // The search runs only when the remembered region no longer fits, after a jump or on crossing
    // a keyframe. With keyframes at 0, 10 and 20, position 15 gives region 1 and position 25 gives
    // region 2, which holds the last value.
    if (k < -1 || k > last || !inRegion(k)) {
        k = -1;
        for (int i = 0; i <= last && keys[i].frame <= position + kFrameEpsilon; ++i) k = i;
    }
    const bool tween = k >= 0 && k < last && !timelinePropertyIsDiscrete(property);
    if (!tween && !force && binding.appliedKey == k) return;
    // Recorded even when the eased value is then left out, because applyPose() derives the next
    // quiet frame from it.
    binding.appliedKey = k;
    if (tween && !force && !tweens) return;

    float v[3];
    // Region -1 has no keyframe of its own and borrows the first one.
    const TimelineKeyframe& from = keys[std::max(k, 0)];
    for (int c = 0; c < 3; ++c) v[c] = from.value[c];
    if (tween) {
        const TimelineKeyframe& to = keys[k + 1];
        const double span = to.frame - from.frame;
        // Between keyframes at 10 and 20, position 15 gives 0.5. The clamp matters because a
        // region is entered up to kFrameEpsilon early, where the fraction would be slightly
        // negative.
        const float t = static_cast<float>(std::clamp((position - from.frame) / span, 0.0, 1.0));
        const float e = applyEasing(from.easing, t);
        for (int c = 0; c < 3; ++c) v[c] = from.value[c] + (to.value[c] - from.value[c]) * e;
    }

    Node* n = binding.node.get();
    switch (property) {
        case TimelineProperty::Position:
            n->setPosition(v[0], v[1]);
            break;
        case TimelineProperty::PositionX:
            n->setPositionX(v[0]);
            break;
        case TimelineProperty::PositionY:
            n->setPositionY(v[0]);
            break;
        case TimelineProperty::Scale:
            n->setScale(v[0], v[1]);
            break;
        case TimelineProperty::ScaleX:
            n->setScaleX(v[0]);
            break;
        case TimelineProperty::ScaleY:
            n->setScaleY(v[0]);
            break;
        case TimelineProperty::Rotation:
            n->setRotation(v[0]);
            break;
        case TimelineProperty::Opacity:
            n->setOpacity(toByte(v[0]));
            break;
        case TimelineProperty::Color:
            n->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2])));
            break;
        case TimelineProperty::Visible:
            n->setVisible(v[0] != 0.0f);
            break;
        case TimelineProperty::Anchor:
            n->setAnchorPoint(Vec2(v[0], v[1]));
            break;
        case TimelineProperty::ZOrder:
            n->setLocalZOrder(static_cast<int>(std::lround(v[0])));
            break;
        case TimelineProperty::Picture:
            applyPicture(n, from.text);
            break;
        case TimelineProperty::Event:
            break;
    }
}

bool Timeline::fireEventsUpTo(int frame, uint64_t generation) {
    if (frame < eventCursor_) return true;
    const int first = eventCursor_;
    // Moved on before anything is called, and also when nobody listens, so a callback installed
    // later does not receive events of frames already passed.
    eventCursor_ = frame + 1;
    if (!frameEventCallback_) return true;
    auto it = std::lower_bound(events_.begin(), events_.end(), first,
                               [](const BoundEvent& e, int f) { return e.frame < f; });
    // Index-based: a callback may stop the timeline, which empties the list.
    for (size_t i = static_cast<size_t>(it - events_.begin()); i < events_.size(); ++i) {
        if (events_[i].frame > frame) break;
        // Node, name and callback are copied for the call, since the callback may stop the
        // timeline, which empties events_, or replace the frame-event function while it runs.
        const RefPtr<Node> node = events_[i].node;
        const FrameEvent event{*events_[i].name, events_[i].frame, node.get()};
        const FrameEventCallback callback = frameEventCallback_;
        if (callback) callback(event);
        if (interrupted(generation)) return false;
    }
    return true;
}

bool Timeline::reachEnd(uint64_t generation) {
    if (!playingAnimation_.empty()) {
        for (const EndCallback& e : endCallbacks_) {
            if (e.animation != playingAnimation_ || !e.callback) continue;
            // Copied because the callback may replace or clear itself. It may also add entries to
            // endCallbacks_ and so move the vector, which is why the loop is left after the call
            // and `e` is not used again.
            const std::function<void()> callback = e.callback;
            callback();
            if (interrupted(generation)) return false;
            break;
        }
    }
    if (lastFrameCallback_) {
        const std::function<void()> callback = lastFrameCallback_;
        callback();
        if (interrupted(generation)) return false;
    }
    return true;
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    // At speed 1, a dt of 1/60 s advances one frame; at speed 0.5 it advances half a frame.
    double advance = static_cast<double>(dt) * kTimelineFps * speed_;
    if (advance <= 0.0) return;
    const bool tweens = !Director::getInstance()->isNothingDrawn();
    if (!tweens && !wrapPending_ && !frameEventCallback_) {
        // Most steps of a headless game: no track changes and nobody hears the
        // events, so only the frame moves on.
        const double next = snapToFrame(position_ + advance);
        // An unknown quiet frame of -1 fails this test, and the full path below then works it out.
        // Reaching the end also takes the full path, since end callbacks may have to run.
        if (next + kFrameEpsilon < endFrame_ && next + kFrameEpsilon < quietUntil_) {
            position_ = next;
            eventCursor_ = std::max(eventCursor_, wholeFrame(next) + 1);
            return;
        }
    }
    const RefPtr<Timeline> keepAlive(this);  // a callback may drop the last other reference
    const uint64_t generation = generation_;
    // Each pass covers the way to the end of the range at most. In a loop over 0 to 10, a step of
    // 3 from frame 9 reaches 10 with 2 left over, fires the events and end callbacks there, then
    // starts again at 0 and stops at 2. Advance left after the last allowed pass is dropped.
    for (int pass = 0; pass < kMaxPassesPerStep; ++pass) {
        if (wrapPending_) {
            wrapPending_ = false;
            position_ = startFrame_;
            quietUntil_ = -1.0;
            // The start frame counts as reached again on every pass, so its events fire once per
            // loop.
            eventCursor_ = startFrame_;
        }
        const double next = snapToFrame(position_ + advance);
        if (next + kFrameEpsilon < endFrame_) {
            position_ = next;
            advancePose(tweens);
            fireEventsUpTo(wholeFrame(next), generation);
            return;
        }
        advance = next - endFrame_;
        position_ = endFrame_;
        advancePose(tweens);
        if (!fireEventsUpTo(endFrame_, generation)) return;
        if (!loop_) {
            // Ended before the callbacks run, so that they may start anything anew.
            playing_ = false;
            ++generation_;
            // Taken after the bump above; with the older number, reachEnd() would see this step's
            // own change as an interruption and skip the last-frame callback.
            const uint64_t ended = generation_;
            reachEnd(ended);
            return;
        }
        // The wrap is put off so that callbacks still see the end frame as the current one, and so
        // that a step landing exactly on the end shows it until the next step.
        wrapPending_ = true;
        if (!reachEnd(generation)) return;
        // A range of one frame loops once per step; otherwise carry the rest over.
        if (endFrame_ == startFrame_ || advance < kFrameEpsilon) return;
    }
}

}  // namespace engine

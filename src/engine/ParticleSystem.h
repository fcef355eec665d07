// A small particle emitter: sparks, smoke trails, coin glitter. Game code builds
// one from a ParticleDescription; effects and layout documents name a particle
// file in our own JSON format (docs/particle-format.md).
//
// Units: positions and sizes in points, times in seconds, angles in degrees.
// The emission angle is measured counter-clockwise from the emitter's +x axis
// (90 shoots up); spin turns the particle clockwise, like Node rotation.
// Speeds are points per second, accelerations points per second squared, all in
// the emitter's own axes. Colours are 0..1 per channel.
//
// Where particles live (PositionType):
// - Free: a particle stays where it was emitted in the world; moving the emitter
//   or any of its parents leaves emitted particles behind.
// - Relative: particles live in the emitter's parent: moving the emitter leaves
//   them behind, moving the parent carries them along.
// - Grouped: particles move with the emitter.
// The emitter's current world rotation and scale apply to every particle's
// offset from where it was emitted, to its size and to its motion.
//
// Time: the system steps on a per-frame update while it is in the running scene
// (fixed dt), first the living particles, then the emission of new ones. Its
// randomness is its own seeded generator, so the same description and seed give
// the same particles on every run. Drawing puts all particles in one
// drawTriangles call (six vertices each), oldest first.
//
// Ownership: the system holds its texture. With auto-remove on, a system that has
// stopped emitting and whose last particle died removes itself from its parent.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "rapidjson/fwd.h"

namespace engine {

class Texture2D;

struct ParticleDescription {
    enum class PositionType { Free, Relative, Grouped };
    // endSize value meaning "the particle keeps its start size".
    static constexpr float kEndSizeSameAsStart = -1.0f;

    int totalParticles = 100;    // most particles alive at once
    float duration = -1.0f;      // seconds of emission; negative: forever
    float emissionRate = -1.0f;  // particles per second; 0 or less: totalParticles / life
    float life = 1.0f;           // seconds
    float lifeVariance = 0.0f;
    float startSize = 16.0f;  // points
    float startSizeVariance = 0.0f;
    float endSize = kEndSizeSameAsStart;
    float endSizeVariance = 0.0f;
    Color4F startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color4F startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    Color4F endColor{1.0f, 1.0f, 1.0f, 0.0f};
    Color4F endColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    float angle = 90.0f;  // degrees, counter-clockwise from +x
    float angleVariance = 0.0f;
    float speed = 100.0f;  // points per second
    float speedVariance = 0.0f;
    Vec2 gravity;              // points per second squared
    float radialAccel = 0.0f;  // away from the emission point
    float radialAccelVariance = 0.0f;
    float tangentialAccel = 0.0f;  // counter-clockwise around the emission point
    float tangentialAccelVariance = 0.0f;
    float startSpin = 0.0f;  // degrees, clockwise
    float startSpinVariance = 0.0f;
    float endSpin = 0.0f;
    float endSpinVariance = 0.0f;
    Vec2 positionVariance;  // points either side of the emitter, per axis
    std::string texture;    // resource path; empty: a soft round dot
    bool additive = false;  // additive blending, else normal (straight alpha)
    PositionType positionType = PositionType::Free;
    uint32_t seed = 1;
};

class ParticleSystem : public Node {
public:
    using PositionType = ParticleDescription::PositionType;
    // Side of the soft round dot used when no texture is given (pixels).
    static constexpr int kDefaultDotSize = 32;
    // Most particles one system may hold.
    static constexpr int kMaxParticles = 10000;

    // A running emitter; null when the description is unusable (logged).
    static ParticleSystem* create(const ParticleDescription& description);
    // An emitter from a particle file; null (one log line naming the file and the
    // JSON path of the fault) when the file is missing or not valid.
    static ParticleSystem* createWithFile(const std::string& path);

    // Reads a particle file's JSON text. On a fault returns false, leaves *out
    // untouched and puts "<fileName>: <JSON path>: <what is wrong>" in *error.
    [[nodiscard]] static bool parseDescription(const std::string& json, const std::string& fileName,
                                               ParticleDescription* out, std::string* error);
    // The same for a description inside another document: `jsonPath` is where the
    // object sits in it ("/nodes/3/particles"), and fault paths continue from there.
    [[nodiscard]] static bool parseDescription(const rapidjson::Value& object, const std::string& fileName,
                                               const std::string& jsonPath, ParticleDescription* out,
                                               std::string* error);
    // Empty when the description can be used, else what is wrong with it.
    static std::string checkDescription(const ParticleDescription& description);

    // ---- life
    // Stops emitting; living particles play out.
    void stopSystem();
    // Starts over: living particles vanish, emission (and its duration) restart.
    void resetSystem();
    // Emitting now.
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // Restarts the generator; the particles emitted from now on follow the new seed.
    void setSeed(uint32_t seed);

    // ---- what game code adjusts; each applies to particles emitted from now on
    const ParticleDescription& getDescription() const { return desc_; }
    void setPositionType(PositionType type) { desc_.positionType = type; }
    PositionType getPositionType() const { return desc_.positionType; }
    void setStartColor(const Color4F& c) { desc_.startColor = c; }
    void setStartColorVariance(const Color4F& c) { desc_.startColorVariance = c; }
    void setEndColor(const Color4F& c) { desc_.endColor = c; }
    void setEndColorVariance(const Color4F& c) { desc_.endColorVariance = c; }
    // Seconds; negative: forever.
    void setDuration(float seconds) { desc_.duration = seconds; }
    // Particles per second; 0 or less: totalParticles / life.
    void setEmissionRate(float rate);
    float getEmissionRate() const { return emissionRate_; }
    // At least 1; living particles beyond the new total are dropped, oldest first.
    void setTotalParticles(int total);
    // Null: the soft round dot.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendAdditive(bool additive) { desc_.additive = additive; }
    const BlendFunc& getBlendFunc() const;

    void update(float dt) override;
    void visit(Renderer* renderer, const VisitState& parent) override;
    void draw(Renderer* renderer, const VisitState& self) override;

protected:
    ENGINE_ALLOW_CREATE;
    ParticleSystem() = default;
    bool init(const ParticleDescription& description);

private:
    struct Particle {
        Vec2 pos;     // offset from where it was emitted, emitter units
        Vec2 origin;  // Free: world point; Relative: point in the parent; Grouped: unused
        Vec2 velocity;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        Color4F color;
        Color4F deltaColor;  // per second
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
    };

    // Uniform in [-1, 1].
    float random11();
    void emitParticle();
    void emitLifeOnly();
    void stepParticles(float dt);

    ParticleDescription desc_;
    RefPtr<Texture2D> texture_;
    std::minstd_rand rng_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;  // reused between frames
    float emissionRate_ = 0.0f;
    double emitAccumulator_ = 0.0;  // particles owed
    double elapsed_ = 0.0;          // seconds of emission so far
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    AffineTransform parentTransform_;  // the parent's world transform, as last drawn
};

}  // namespace engine

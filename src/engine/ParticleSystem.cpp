// Sections: creation and the default dot · reading particle files · life and
// settings · stepping · drawing.
#include "engine/ParticleSystem.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The soft round dot of systems without a texture: white, alpha falling off
// smoothly from the centre. Made once and kept for the life of the process, so
// that every such system shares one texture (and one upload).
Texture2D* defaultDot() {
    // The function-local static runs this lambda on the first call only. The retain() below adds a
    // reference that nothing here gives back, so the dot outlives every system that uses it.
    static Texture2D* dot = [] {
        const int n = ParticleSystem::kDefaultDotSize;
        std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4);
        const float half = n * 0.5f;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // Distances are taken at pixel centres and scaled so that the edge of the square
                // is 1. With n = 32, half is 16: x = 0 gives -0.96875 and x = 15 gives -0.03125,
                // so the picture is symmetric about its middle.
                const float dx = (x + 0.5f - half) / half;
                const float dy = (y + 0.5f - half) / half;
                // The corners lie further than 1 from the centre, about 1.37. Without the cap, (1
                // - r) squared would rise again there and the dot would get faint corners.
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                const float a = (1.0f - r) * (1.0f - r);
                uint8_t* px = &rgba[(static_cast<size_t>(y) * n + x) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
            }
        }
        Texture2D* t = Texture2D::createFromPixels(n, n, std::move(rgba));
        if (t) t->retain();
        return t;
    }();
    return dot;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Rounds to the nearest step after clamping, so 0.5 becomes 127.5 and then 128. The clamp keeps
// the cast within a byte when a product or a drifting colour leaves 0..1.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

// ---------------------------------------------------------------- creation

ParticleSystem* ParticleSystem::create(const ParticleDescription& description) {
    return createObject<ParticleSystem>(description);
}

ParticleSystem* ParticleSystem::createWithFile(const std::string& path) {
    std::string json;
    if (!FileUtils::getInstance()->getContents(path, &json)) {
        logError("%s: particle file not found", path.c_str());
        return nullptr;
    }
    ParticleDescription description;
    std::string error;
    // The reader checks the types and ranges of the file's values; create() then runs
    // checkDescription() through init(), as for a description built in code.
    if (!parseDescription(json, path, &description, &error)) {
        logError("%s", error.c_str());
        return nullptr;
    }
    if (!description.texture.empty() && !FileUtils::getInstance()->isFileExist(description.texture)) {
        // A missing picture should not take the effect away: the dot stands in.
        logWarning("%s: /texture: picture '%s' not found, drawing soft dots instead", path.c_str(),
                   description.texture.c_str());
        // With the path emptied, init() skips the texture cache and goes straight to the dot, so
        // the missing picture is not tried and logged a second time.
        description.texture.clear();
    }
    return create(description);
}

std::string ParticleSystem::checkDescription(const ParticleDescription& d) {
    if (d.totalParticles < 1 || d.totalParticles > kMaxParticles)
        return "totalParticles must be 1 to " + std::to_string(kMaxParticles);
    // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, whereas a test
    // for life <= 0 would let it through. The life must be above 0 because setEmissionRate()
    // divides by it.
    if (!(d.life > 0.0f)) return "life must be above 0 seconds";
    if (!(d.startSize >= 0.0f)) return "startSize must not be negative";
    // These are tested for being finite and nothing more, so the negative values that carry a
    // meaning pass: -1 for duration, emissionRate and endSize.
    const float numbers[] = {d.duration,
                             d.emissionRate,
                             d.lifeVariance,
                             d.startSizeVariance,
                             d.endSize,
                             d.endSizeVariance,
                             d.angle,
                             d.angleVariance,
                             d.speed,
                             d.speedVariance,
                             d.gravity.x,
                             d.gravity.y,
                             d.radialAccel,
                             d.radialAccelVariance,
                             d.tangentialAccel,
                             d.tangentialAccelVariance,
                             d.startSpin,
                             d.startSpinVariance,
                             d.endSpin,
                             d.endSpinVariance,
                             d.positionVariance.x,
                             d.positionVariance.y};
    for (float v : numbers)
        if (!std::isfinite(v)) return "every number must be finite";
    return {};
}

bool ParticleSystem::init(const ParticleDescription& description) {
    if (!Node::init()) return false;
    // Runs before anything is stored, because the steps below rely on a particle total within its
    // limits and a life above 0.
    const std::string fault = checkDescription(description);
    if (!fault.empty()) {
        logError("particle system: %s", fault.c_str());
        return false;
    }
    desc_ = description;
    // By the standard, minstd_rand turns a seed of 0 into 1, so seeds 0 and 1 give the same
    // particles.
    rng_.seed(desc_.seed);
    // Needs desc_ to be filled in already: without a rate of its own the system derives one from
    // the total and the life held there.
    setEmissionRate(desc_.emissionRate);
    Texture2D* texture = nullptr;
    if (!desc_.texture.empty()) {
        texture = TextureCache::getInstance()->addImage(desc_.texture);
        if (!texture) logWarning("particle system: picture '%s' cannot be loaded", desc_.texture.c_str());
    }
    // The pointer is null both when no picture was named and when loading failed; setTexture()
    // puts the dot in for either case.
    setTexture(texture);
    // A large total does not claim its full memory up front. Up to 256 particles the list never
    // has to grow; beyond that the vector grows as particles are emitted.
    particles_.reserve(static_cast<size_t>(std::min(desc_.totalParticles, 256)));
    scheduleUpdate();
    return true;
}

// ---------------------------------------------------------------- reading particle files

namespace {

// Reads one description object; every fault names its JSON path (JSON pointer
// style, continuing from where the object sits).
class DescriptionReader {
public:
    // Keeps a reference to the object, not a copy, so the JSON value must outlive the reader.
    DescriptionReader(const rapidjson::Value& object, std::string base)
        : object_(object), base_(std::move(base)) {}

    // Fills *d key by key and stops at the first fault, so after a failure *d may be half written;
    // parseDescription() therefore passes a scratch description. A key that is absent leaves the
    // field at the value it came in with, which is how the struct's defaults apply.
    bool read(ParticleDescription* d) {
        if (!object_.IsObject()) return fail(base_.empty() ? "/" : base_, "expected an object");
        // A new key has to be added here as well as read below, or files that use it are refused
        // as having an unknown key.
        static const std::unordered_set<std::string> known = {"version",
                                                              "totalParticles",
                                                              "duration",
                                                              "emissionRate",
                                                              "life",
                                                              "lifeVariance",
                                                              "startSize",
                                                              "startSizeVariance",
                                                              "endSize",
                                                              "endSizeVariance",
                                                              "startColor",
                                                              "startColorVariance",
                                                              "endColor",
                                                              "endColorVariance",
                                                              "angle",
                                                              "angleVariance",
                                                              "speed",
                                                              "speedVariance",
                                                              "gravity",
                                                              "radialAccel",
                                                              "radialAccelVariance",
                                                              "tangentialAccel",
                                                              "tangentialAccelVariance",
                                                              "startSpin",
                                                              "startSpinVariance",
                                                              "endSpin",
                                                              "endSpinVariance",
                                                              "positionVariance",
                                                              "texture",
                                                              "blend",
                                                              "positionType",
                                                              "seed"};
        // Names are checked before values, so a misspelt key is reported even when an earlier
        // value is wrong too, and never silently leaves a default in place.
        for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            if (!known.count(key)) return fail(path(key.c_str()), "unknown key");
        }
        if (const rapidjson::Value* v = find("version")) {
            // The key may be left out. IsInt() is false for a number written as 1.0, so that
            // spelling is refused.
            if (!v->IsInt() || v->GetInt() != 1) return fail(path("version"), "only version 1 is known");
        }
        if (const rapidjson::Value* v = find("totalParticles")) {
            if (!v->IsInt() || v->GetInt() < 1 || v->GetInt() > ParticleSystem::kMaxParticles)
                return fail(path("totalParticles"), "expected a whole number from 1 to " +
                                                        std::to_string(ParticleSystem::kMaxParticles));
            d->totalParticles = v->GetInt();
        }
        if (const rapidjson::Value* v = find("duration")) {
            // Only -1 itself stands for forever in a file; -0.5, for example, fails both halves of
            // the test and is refused.
            if (!v->IsNumber() || !(v->GetFloat() == -1.0f || v->GetFloat() >= 0.0f))
                return fail(path("duration"), "expected seconds (0 or more), or -1 for forever");
            d->duration = v->GetFloat();
        }
        // A file cannot write the "0 or less" that means a derived rate. Leaving the key out keeps
        // the default of -1, which has that effect.
        if (!positive("emissionRate", &d->emissionRate)) return false;
        if (!positive("life", &d->life)) return false;
        if (!atLeastZero("lifeVariance", &d->lifeVariance)) return false;
        if (!atLeastZero("startSize", &d->startSize)) return false;
        if (!atLeastZero("startSizeVariance", &d->startSizeVariance)) return false;
        if (const rapidjson::Value* v = find("endSize")) {
            if (!v->IsNumber() || !(v->GetFloat() == -1.0f || v->GetFloat() >= 0.0f))
                return fail(path("endSize"), "expected points (0 or more), or -1 for the start size");
            d->endSize = v->GetFloat();
        }
        if (!atLeastZero("endSizeVariance", &d->endSizeVariance)) return false;
        if (!color("startColor", &d->startColor)) return false;
        if (!color("startColorVariance", &d->startColorVariance)) return false;
        if (!color("endColor", &d->endColor)) return false;
        if (!color("endColorVariance", &d->endColorVariance)) return false;
        if (!number("angle", &d->angle)) return false;
        if (!atLeastZero("angleVariance", &d->angleVariance)) return false;
        if (!number("speed", &d->speed)) return false;
        if (!atLeastZero("speedVariance", &d->speedVariance)) return false;
        if (!vec2("gravity", &d->gravity)) return false;
        if (!number("radialAccel", &d->radialAccel)) return false;
        if (!atLeastZero("radialAccelVariance", &d->radialAccelVariance)) return false;
        if (!number("tangentialAccel", &d->tangentialAccel)) return false;
        if (!atLeastZero("tangentialAccelVariance", &d->tangentialAccelVariance)) return false;
        if (!number("startSpin", &d->startSpin)) return false;
        if (!atLeastZero("startSpinVariance", &d->startSpinVariance)) return false;
        if (!number("endSpin", &d->endSpin)) return false;
        if (!atLeastZero("endSpinVariance", &d->endSpinVariance)) return false;
        if (!vec2("positionVariance", &d->positionVariance)) return false;
        // vec2() accepts any sign because gravity needs it, so the range of this one is checked
        // separately, after it has been read.
        if (d->positionVariance.x < 0.0f || d->positionVariance.y < 0.0f)
            return fail(path("positionVariance"), "expected [x, y] of 0 or more");
        if (const rapidjson::Value* v = find("texture")) {
            if (!v->IsString()) return fail(path("texture"), "expected a picture's resource path");
            d->texture.assign(v->GetString(), v->GetStringLength());
        }
        if (const rapidjson::Value* v = find("blend")) {
            // A value that is not a string ends in the same fault as an unknown word, without
            // GetString() being called on the wrong type.
            const std::string s = v->IsString() ? v->GetString() : "";
            if (s != "normal" && s != "additive")
                return fail(path("blend"), "expected \"normal\" or \"additive\"");
            d->additive = s == "additive";
        }
        if (const rapidjson::Value* v = find("positionType")) {
            const std::string s = v->IsString() ? v->GetString() : "";
            if (s == "free") {
                d->positionType = ParticleDescription::PositionType::Free;
            } else if (s == "relative") {
                d->positionType = ParticleDescription::PositionType::Relative;
            } else if (s == "grouped") {
                d->positionType = ParticleDescription::PositionType::Grouped;
            } else {
                return fail(path("positionType"), "expected \"free\", \"relative\" or \"grouped\"");
            }
        }
        if (const rapidjson::Value* v = find("seed")) {
            if (!v->IsUint()) return fail(path("seed"), "expected a whole number from 0 to 4294967295");
            d->seed = v->GetUint();
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    std::string path(const char* key) const { return base_ + "/" + key; }

    // Always returns false, so a check can record its message and leave with one return statement.
    bool fail(const std::string& at, const std::string& what) {
        error_ = at + ": " + what;
        return false;
    }

    const rapidjson::Value* find(const char* key) const {
        auto it = object_.FindMember(key);
        return it == object_.MemberEnd() ? nullptr : &it->value;
    }

    // The order matters: GetDouble() may only be called on a number, and && stops before it for
    // any other type.
    static bool finite(const rapidjson::Value& v) { return v.IsNumber() && std::isfinite(v.GetDouble()); }

    // An absent key counts as success and leaves *out alone; the other typed readers below follow
    // the same rule. False means that error_ has been set.
    bool number(const char* key, float* out) {
        const rapidjson::Value* v = find(key);
        if (!v) return true;
        if (!finite(*v)) return fail(path(key), "expected a number");
        *out = v->GetFloat();
        return true;
    }

    bool atLeastZero(const char* key, float* out) {
        const rapidjson::Value* v = find(key);
        if (!v) return true;
        if (!finite(*v) || v->GetFloat() < 0.0f) return fail(path(key), "expected a number of 0 or more");
        *out = v->GetFloat();
        return true;
    }

    bool positive(const char* key, float* out) {
        const rapidjson::Value* v = find(key);
        if (!v) return true;
        if (!finite(*v) || !(v->GetFloat() > 0.0f)) return fail(path(key), "expected a number above 0");
        *out = v->GetFloat();
        return true;
    }

    bool vec2(const char* key, Vec2* out) {
        const rapidjson::Value* v = find(key);
        if (!v) return true;
        // IsArray() comes first because Size() and indexing are valid only on arrays, and the size
        // is checked before the two elements are touched.
        if (!v->IsArray() || v->Size() != 2 || !finite((*v)[0]) || !finite((*v)[1]))
            return fail(path(key), "expected [x, y]");
        *out = {(*v)[0].GetFloat(), (*v)[1].GetFloat()};
        return true;
    }

    // [r, g, b, a], 0..255 each.
    bool color(const char* key, Color4F* out) {
        const rapidjson::Value* v = find(key);
        if (!v) return true;
        if (!v->IsArray() || v->Size() != 4) return fail(path(key), "expected [r, g, b, a]");
        // Gathered in a local array so that *out changes only once all four channels have passed.
        // A bad blue in startColor is reported at "/startColor/2", after the base path.
        float c[4];
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            const rapidjson::Value& e = (*v)[i];
            if (!finite(e) || e.GetDouble() < 0.0 || e.GetDouble() > 255.0)
                return fail(path(key) + "/" + std::to_string(i), "expected a number from 0 to 255");
            // Files count channels to 255 while the description holds 0..1, so 51 becomes 0.2.
            c[i] = e.GetFloat() / 255.0f;
        }
        *out = {c[0], c[1], c[2], c[3]};
        return true;
    }

    const rapidjson::Value& object_;
    std::string base_;
    std::string error_;
};

}  // namespace

bool ParticleSystem::parseDescription(const std::string& json, const std::string& fileName,
                                      ParticleDescription* out, std::string* error) {
    rapidjson::Document doc;
    // Iterative, so that a file nested deep is refused instead of running the stack out.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        if (error) {
            // Line of the fault, counted from 1, for people editing the file.
            const size_t offset = doc.GetErrorOffset();
            const int line =
                1 + static_cast<int>(std::count(
                        json.begin(),
                        json.begin() + static_cast<std::ptrdiff_t>(std::min(offset, json.size())), '\n'));
            *error = fileName + ": not valid JSON at line " + std::to_string(line) + ": " +
                     rapidjson::GetParseError_En(doc.GetParseError());
        }
        return false;
    }
    // The file's root is the description itself, so the base path is empty and fault paths start
    // at the key, as in "/life".
    return parseDescription(doc, fileName, "", out, error);
}

bool ParticleSystem::parseDescription(const rapidjson::Value& object, const std::string& fileName,
                                      const std::string& jsonPath, ParticleDescription* out,
                                      std::string* error) {
    // A scratch copy: *out is assigned only after the whole object has been read, which is what
    // keeps it untouched on a fault. Both out and error may be null, so a caller can merely check
    // an object.
    ParticleDescription d;
    DescriptionReader reader(object, jsonPath);
    if (!reader.read(&d)) {
        if (error) *error = fileName + ": " + reader.error();
        return false;
    }
    if (out) *out = d;
    return true;
}

// ---------------------------------------------------------------- life and settings

void ParticleSystem::stopSystem() {
    // The particles are left alone, so update() goes on ageing them, and auto-removal waits until
    // the last one is gone.
    active_ = false;
    emitAccumulator_ = 0.0;
}

void ParticleSystem::resetSystem() {
    // The generator is not reseeded, so the new run continues its sequence and differs from the
    // last one. Call setSeed() as well to repeat a run exactly.
    particles_.clear();
    active_ = true;
    elapsed_ = 0.0;
    emitAccumulator_ = 0.0;
}

void ParticleSystem::setSeed(uint32_t seed) {
    desc_.seed = seed;
    rng_.seed(seed);
}

void ParticleSystem::setEmissionRate(float rate) {
    desc_.emissionRate = rate;
    // desc_ keeps the rate as it was asked for and emissionRate_ the one in force. With the
    // defaults, 100 particles / 1 second gives 100 per second, enough to keep the system about
    // full.
    emissionRate_ = rate > 0.0f ? rate : float(desc_.totalParticles) / desc_.life;
}

void ParticleSystem::setTotalParticles(int total) {
    desc_.totalParticles = std::clamp(total, 1, kMaxParticles);
    // New particles are appended and removals keep the order, so the oldest stand at the front.
    // With 150 alive and a new total of 100, the first 50 go.
    if (particles_.size() > static_cast<size_t>(desc_.totalParticles))
        particles_.erase(particles_.begin(),
                         particles_.end() - static_cast<std::ptrdiff_t>(desc_.totalParticles));
    // A derived rate depends on the total and must be worked out again; a rate that was set
    // explicitly stays as it is.
    if (desc_.emissionRate <= 0.0f) setEmissionRate(desc_.emissionRate);
}

void ParticleSystem::setTexture(Texture2D* texture) { texture_ = texture ? texture : defaultDot(); }

const BlendFunc& ParticleSystem::getBlendFunc() const {
    return desc_.additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// ---------------------------------------------------------------- stepping

float ParticleSystem::random11() {
    // minstd_rand yields 1 .. 2^31 - 2; mapped by hand so every library gives the same floats.
    const double u =
        double(rng_() - std::minstd_rand::min()) / double(std::minstd_rand::max() - std::minstd_rand::min());
    // Stretches 0..1 to -1..1 with both ends reachable: 0.25 becomes -0.5. Each call takes exactly
    // one number from the generator, which emitLifeOnly() counts on.
    return static_cast<float>(u * 2.0 - 1.0);
}

void ParticleSystem::emitParticle() {
    // The order and count of the random11() calls in this method are part of its contract.
    // emitLifeOnly() must use up the same numbers, so a call added, removed or moved here needs
    // the matching change there; it also changes what existing seeds produce.
    const ParticleDescription& d = desc_;
    Particle p;
    p.pos = {d.positionVariance.x * random11(), d.positionVariance.y * random11()};
    switch (d.positionType) {
        case PositionType::Free:
            // The emission point is captured once, in world space, so later moves of the emitter
            // do not touch it. The Relative case does the same in the parent's space.
            p.origin = getNodeToWorldTransform().apply(Vec2::ZERO);
            break;
        case PositionType::Relative:
            p.origin = getNodeToParentTransform().apply(Vec2::ZERO);
            break;
        case PositionType::Grouped:
            break;
    }
    // A life of 1 with a variance of 0.5 gives 0.5 to 1.5 seconds. A variance larger than the life
    // could go below 0, hence the floor.
    const float life = std::max(0.0f, d.life + d.lifeVariance * random11());
    p.timeToLive = life;
    // Divisor for the per-second changes below. A particle with no life would divide by zero; 1
    // keeps the values finite, and the next stepParticles() drops the particle anyway.
    const float lifeOrOne = life > 0.0f ? life : 1.0f;

    const float radians = (d.angle + d.angleVariance * random11()) * kPi / 180.0f;
    const float speed = d.speed + d.speedVariance * random11();
    p.velocity = Vec2{std::cos(radians), std::sin(radians)} * speed;
    p.radialAccel = d.radialAccel + d.radialAccelVariance * random11();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVariance * random11();

    auto vary = [this](const Color4F& c, const Color4F& v) {
        const float r = clamp01(c.r + v.r * random11());
        const float g = clamp01(c.g + v.g * random11());
        const float b = clamp01(c.b + v.b * random11());
        const float a = clamp01(c.a + v.a * random11());
        return Color4F{r, g, b, a};
    };
    const Color4F start = vary(d.startColor, d.startColorVariance);
    const Color4F end = vary(d.endColor, d.endColorVariance);
    p.color = start;
    // The change per second that carries start to end over the particle's own life: alpha 1 to 0
    // over 2 seconds is -0.5 per second.
    p.deltaColor = {(end.r - start.r) / lifeOrOne, (end.g - start.g) / lifeOrOne,
                    (end.b - start.b) / lifeOrOne, (end.a - start.a) / lifeOrOne};

    p.size = std::max(0.0f, d.startSize + d.startSizeVariance * random11());
    // An exact comparison is fine because the marker is stored as such, not computed. When it is
    // set, deltaSize stays 0 and no random number is drawn, which is why the count in
    // emitLifeOnly() depends on it too.
    if (d.endSize != ParticleDescription::kEndSizeSameAsStart) {
        const float endSize = std::max(0.0f, d.endSize + d.endSizeVariance * random11());
        p.deltaSize = (endSize - p.size) / lifeOrOne;
    }
    p.rotation = d.startSpin + d.startSpinVariance * random11();
    const float endSpin = d.endSpin + d.endSpinVariance * random11();
    p.deltaRotation = (endSpin - p.rotation) / lifeOrOne;
    particles_.push_back(p);
}

// Nothing is drawn: a particle only needs its life, which says how long the
// system stays full and when it is finished. The generator still gives each
// particle all its numbers, so the lives of later ones are the same as when drawing.
void ParticleSystem::emitLifeOnly() {
    // The life is the third number drawn in emitParticle(), so the two position numbers have to be
    // used up before it. The fields left at their defaults include a size of 0.
    const ParticleDescription& d = desc_;
    Particle p;
    (void)random11();  // position variance, x and y
    (void)random11();
    p.timeToLive = std::max(0.0f, d.life + d.lifeVariance * random11());
    // Angle, speed, radial and tangential acceleration, start and end colours,
    // start size, end size (when it has one), start and end spin.
    const int rest = 4 + 8 + 1 + (d.endSize != ParticleDescription::kEndSizeSameAsStart ? 1 : 0) + 2;
    // With 15 here and the 3 above, a particle uses 18 numbers, or 19 when it has an end size,
    // exactly as in emitParticle().
    rng_.discard(rest);
    particles_.push_back(p);
}

void ParticleSystem::stepParticles(float dt) {
    if (Director::getInstance()->isNothingDrawn()) {
        // Only the lives matter while nothing is drawn, so motion, colour and size are skipped.
        // The ageing and the removal test match the full path below, which keeps the particle
        // count the same.
        for (Particle& p : particles_) p.timeToLive -= dt;
        std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0.0f; });
        return;
    }
    const Vec2 gravity = desc_.gravity;
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // Dead particles are skipped here and taken out together after the loop; erasing inside it
        // would disturb the iteration. std::erase_if keeps the others in order, oldest first.
        if (p.timeToLive <= 0.0f) continue;
        // Radial pushes away from the emission point, tangential turns around it.
        const Vec2 radial = p.pos.normalized();
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
        // Velocity is updated before position, so the move already uses the new speed. From rest,
        // an acceleration of -100 with dt 0.1 gives a velocity of -10 and a move of -1. Swapping
        // the two lines would change every path.
        p.velocity += accel * dt;
        p.pos += p.velocity * dt;
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        // Held at 0 because a negative size would turn the quad inside out. Colours are not
        // limited here; toByte() clamps them when drawing.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0.0f; });
}

void ParticleSystem::update(float dt) {
    // Comes before emission for two reasons: particles that die now make room in the same step,
    // and new ones are first shown at the spot and age they were emitted with.
    stepParticles(dt);

    if (active_) {
        const size_t total = static_cast<size_t>(desc_.totalParticles);
        // Carries fractions of a particle from step to step. At 100 per second and a dt of 1/60,
        // each step adds about 1.67: the first emits 1 and keeps 0.67, the second reaches 2.33 and
        // emits 2.
        emitAccumulator_ += double(emissionRate_) * dt;
        const bool drawn = !Director::getInstance()->isNothingDrawn();
        while (emitAccumulator_ >= 1.0 && particles_.size() < total) {
            if (drawn)
                emitParticle();
            else
                emitLifeOnly();
            emitAccumulator_ -= 1.0;
        }
        // A full system owes no burst for the time it was full.
        if (particles_.size() >= total) emitAccumulator_ = std::min(emitAccumulator_, 1.0);
        elapsed_ += dt;
        // Checked after emitting, so a duration of 0 still gets one step's worth of particles. The
        // small margin keeps rounding in the summed steps from adding an extra one. A negative
        // duration never gets here to stop.
        if (desc_.duration >= 0.0f && elapsed_ + 1e-6 >= desc_.duration) stopSystem();
    }

    // Reached in the same update when stopSystem() was called just above and nothing is alive. A
    // system without a parent is left to its owner.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // Freed at the end of the frame, not inside its own update.
        retain();
        autorelease();
        removeFromParent();
    }
}

// ---------------------------------------------------------------- drawing

void ParticleSystem::visit(Renderer* renderer, const VisitState& parent) {
    // draw() receives only this node's own state, but Relative particles are placed through the
    // parent's transform, so it is noted before the base class goes on with the visit.
    parentTransform_ = parent.transform;
    Node::visit(renderer, parent);
}

void ParticleSystem::draw(Renderer* renderer, const VisitState& self) {
    if (!renderer || particles_.empty() || self.opacity == 0) return;
    const AffineTransform& w = self.transform;
    // The emitter's world rotation and scale, without its position.
    auto linear = [&w](const Vec2& v) { return Vec2{w.a * v.x + w.c * v.y, w.b * v.x + w.d * v.y}; };
    // The node's own colour and opacity as factors of 0..1, multiplied into every particle's
    // colour.
    const float tint[4] = {self.color.r / 255.0f, self.color.g / 255.0f, self.color.b / 255.0f,
                           self.opacity / 255.0f};

    // clear() keeps the capacity, so a steady system stops allocating after its first few frames.
    vertices_.clear();
    vertices_.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        Vec2 base;
        switch (desc_.positionType) {
            case PositionType::Free:
                base = p.origin;
                break;
            case PositionType::Relative:
                base = parentTransform_.apply(p.origin);
                break;
            case PositionType::Grouped:
                // The emitter's present position in the world, read anew on each draw, so Grouped
                // particles follow it.
                base = w.apply(Vec2::ZERO);
                break;
        }
        const float half = p.size * 0.5f;
        const float radians = p.rotation * kPi / 180.0f;
        const float cs = std::cos(radians);
        const float sn = std::sin(radians);
        // Clockwise turn of a corner offset.
        auto corner = [&](float x, float y) {
            // At 90 degrees cs is 0 and sn is 1, so a point straight up, (0, 1), goes to (1, 0),
            // to the right. The turn comes before linear(), so the emitter's rotation and scale
            // act on the turned quad.
            const Vec2 turned{x * cs + y * sn, -x * sn + y * cs};
            return base + linear(p.pos + turned);
        };
        // Alpha 0.5 on a node with opacity 128 gives 0.5 * 128 / 255, which is stored as 64.
        const Color4B c(toByte(p.color.r * tint[0]), toByte(p.color.g * tint[1]), toByte(p.color.b * tint[2]),
                        toByte(p.color.a * tint[3]));
        // Texture rows run downwards while y runs up, so the bottom corners take v = 1 and the top
        // ones v = 0.
        const Vertex bl{corner(-half, -half), c, {0, 1}};
        const Vertex br{corner(half, -half), c, {1, 1}};
        const Vertex tl{corner(-half, half), c, {0, 0}};
        const Vertex tr{corner(half, half), c, {1, 0}};
        // Two triangles, bl-br-tl and tl-br-tr, that share the diagonal and wind the same way.
        vertices_.insert(vertices_.end(), {bl, br, tl, tl, br, tr});
    }
    renderer->drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()),
                            getBlendFunc());
}

}  // namespace engine

// What one rendered frame costs on the desktop backend: 500 moving, turning,
// tinted and blended 75-pixel sprites at 1280 x 720, drawn offscreen (SDL's
// offscreen video driver) through the OpenGL ES 2 renderer (on a machine without
// a GPU: Mesa's software rasteriser through EGL) and, for comparison, through
// SDL's software renderer. Reported in milliseconds per frame; the budget for
// the OpenGL ES 2 path is 8 ms per frame on the development machine.
//
//   SdlFrameCost/GlesOffscreen/500       one director step, the drawing, a wait for the GPU
//   SdlFrameCost/SoftwareOffscreen/500   the same through SDL's software renderer
//
// Each iteration is one frame: the director's step (the sprites move in their
// update), drawing the scene and, on GL ES 2, glFinish so that the GPU's (or
// the rasteriser's) work is inside the measured time.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace {

using namespace engine;

constexpr int kWarmUpFrames = 30;  // texture upload and first-use costs stay out of the figures

// A soft round candy of `size` pixels, transparent outside its circle.
Texture2D* candyTexture(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    const float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            const float inside = std::min(d, 1.0f);
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(200.0f + 55.0f * (1.0f - inside));
            p[1] = uint8_t(80.0f * (1.0f - inside));
            p[2] = 90;
            p[3] = uint8_t(255.0f * std::clamp((1.0f - d) * r * 0.5f, 0.0f, 1.0f));
        }
    return Texture2D::createFromPixels(size, size, std::move(rgba));
}

// Sprites that drift across the screen, bounce off its edges and turn. The same
// swarm on every run.
class Swarm : public Node {
public:
    static Swarm* create(int count) { return createObject<Swarm>(count); }
    bool init(int count) {
        Texture2D* texture = candyTexture(75);
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setPosition(next() * 1280.0f, next() * 720.0f);
            s->setRotation(next() * 360.0f);
            s->setColor({uint8_t(128.0f + next() * 127.0f), uint8_t(128.0f + next() * 127.0f),
                         uint8_t(128.0f + next() * 127.0f)});
            addChild(s);
            velocity_.push_back({(next() - 0.5f) * 400.0f, (next() - 0.5f) * 400.0f});
        }
        scheduleUpdate();
        return true;
    }
    void update(float dt) override {
        size_t i = 0;
        for (Node* s : getChildren()) {
            Vec2& v = velocity_[i++];
            const Vec2 p = s->getPosition() + v * dt;
            if (p.x < 0 || p.x > 1280) v.x = -v.x;
            if (p.y < 0 || p.y > 720) v.y = -v.y;
            s->setPosition(p);
            s->setRotation(s->getRotation() + 90.0f * dt);
        }
    }

private:
    ENGINE_ALLOW_CREATE;
    Swarm() = default;
    std::vector<Vec2> velocity_;
};

// An offscreen 1280 x 720 window with the swarm running in it; undone on destruction.
class SwarmWindow {
public:
    SwarmWindow(bool software, int sprites) {
        Director* director = Director::getInstance();
        director->reset();
        SdlWindowDef def;
        def.offscreen = true;
        def.vsync = false;
        def.width = 1280;
        def.height = 720;
        def.software = software;
        window_ = SdlWindow::create(def);
        if (!window_ || window_->isSoftware() != software) return;
        director->setRenderer(window_->getRenderer());
        director->setFrameSize({float(window_->getPixelWidth()), float(window_->getPixelHeight())});
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 24, 60, 255)));
        scene->addChild(Swarm::create(sprites));
        director->runWithScene(scene);
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        ready_ = true;
    }
    ~SwarmWindow() {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
    }
    SwarmWindow(const SwarmWindow&) = delete;
    SwarmWindow& operator=(const SwarmWindow&) = delete;

    bool ready() const { return ready_; }
    const SdlWindow& window() const { return *window_; }
    void frame() {
        Director::getInstance()->mainLoop();
        if (GlesRenderer* gles = window_->getGlesRenderer()) gles->finish();
    }

private:
    std::unique_ptr<SdlWindow> window_;
    bool ready_ = false;
};

void runFrames(benchmark::State& state, bool software) {
    SwarmWindow swarm(software, int(state.range(0)));
    if (!swarm.ready()) {
        state.SkipWithError(software ? "no SDL software renderer offscreen"
                                     : "no OpenGL ES 2 context offscreen");
        return;
    }
    state.SetLabel(swarm.window().describeRenderer());
    for (auto _ : state) swarm.frame();
    state.counters["sprites"] = double(state.range(0));
    if (const GlesRenderer* gles = swarm.window().getGlesRenderer())
        state.counters["draw calls"] = gles->stats().drawCalls;
}

void GlesOffscreen(benchmark::State& state) { runFrames(state, false); }
void SoftwareOffscreen(benchmark::State& state) { runFrames(state, true); }

BENCHMARK(GlesOffscreen)->Name("SdlFrameCost/GlesOffscreen")->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(SoftwareOffscreen)
    ->Name("SdlFrameCost/SoftwareOffscreen")
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // No display needed: SDL draws into memory (a caller may still pick another driver).
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

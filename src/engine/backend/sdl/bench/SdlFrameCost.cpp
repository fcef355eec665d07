// What one rendered frame costs on the desktop backend: 500 moving, rotating,
// blended 75-point sprites at 1280 x 720, drawn offscreen through the OpenGL ES 2
// renderer (on a machine without a GPU: Mesa's software rasteriser) and, for
// comparison, through SDL's software renderer.
//
//   glimmerby_sdl_bench [--frames N] [--sprites N]
//
// Each frame is one director step (the sprites move and turn in their update),
// the drawing and a wait until the drawing is done; the first 30 frames warm up
// and are not counted. Prints milliseconds per frame for each renderer and
// whether the GL ES 2 path stays within its budget of 8 ms.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/GlesRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace {

using namespace engine;

constexpr double kBudgetMs = 8.0;
constexpr int kWarmUpFrames = 30;

// A soft round candy of `size` pixels.
Texture2D* candyTexture(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(200 + 55 * (1 - d) * (d < 1));
            p[1] = uint8_t(80 * (1 - std::min(d, 1.0f)));
            p[2] = 90;
            p[3] = uint8_t(255 * std::clamp((1.0f - d) * r * 0.5f, 0.0f, 1.0f));
        }
    return Texture2D::createFromPixels(size, size, std::move(rgba));
}

// Sprites that drift across the screen, bounce off its edges and turn.
class Swarm : public Node {
public:
    static Swarm* create(int count) { return createObject<Swarm>(count); }
    bool init(int count) {
        Texture2D* tex = candyTexture(75);
        uint32_t seed = 12345;  // the same swarm on every run
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            Sprite* s = Sprite::createWithTexture(tex);
            s->setPosition(next() * 1280.0f, next() * 720.0f);
            s->setRotation(next() * 360.0f);
            s->setColor(
                {uint8_t(128 + next() * 127), uint8_t(128 + next() * 127), uint8_t(128 + next() * 127)});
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
            Vec2 p = s->getPosition() + v * dt;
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

struct Result {
    bool ok = false;
    double msPerFrame = 0.0;
    std::string renderer;
    int drawCalls = 0;
};

Result measure(bool software, int frames, int sprites) {
    Result result;
    Director* director = Director::getInstance();
    director->reset();
    SdlWindowDef def;
    def.offscreen = true;
    def.vsync = false;
    def.width = 1280;
    def.height = 720;
    def.software = software;
    auto window = SdlWindow::create(def);
    if (!window || window->isSoftware() != software) return result;
    result.renderer = window->describeRenderer();
    director->setRenderer(window->getRenderer());
    director->setFrameSize({float(window->getPixelWidth()), float(window->getPixelHeight())});
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 24, 60, 255)));
    scene->addChild(Swarm::create(sprites));
    director->runWithScene(scene);

    auto oneFrame = [&] {
        director->mainLoop();
        if (GlesRenderer* gles = window->getGlesRenderer()) gles->finish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) oneFrame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) oneFrame();
    const auto took = std::chrono::steady_clock::now() - start;
    result.msPerFrame = std::chrono::duration<double, std::milli>(took).count() / frames;
    if (GlesRenderer* gles = window->getGlesRenderer()) result.drawCalls = gles->stats().drawCalls;
    result.ok = true;
    director->reset();
    director->setRenderer(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    int sprites = 500;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--frames") == 0 && hasValue) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--sprites") == 0 && hasValue) {
            sprites = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: glimmerby_sdl_bench [--frames N] [--sprites N]\n");
            return 2;
        }
    }
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);

    const Result gles = measure(false, frames, sprites);
    if (!gles.ok) {
        std::fprintf(stderr, "glimmerby_sdl_bench: no OpenGL ES 2 context offscreen\n");
        return 1;
    }
    std::printf("%d sprites at 1280x720, %d frames\n", sprites, frames);
    std::printf("  OpenGL ES 2        %7.2f ms per frame  (%d draw calls; %s)\n", gles.msPerFrame,
                gles.drawCalls, gles.renderer.c_str());
    // The software renderer is slow: fewer frames say as much.
    const Result soft = measure(true, std::max(1, frames / 10), sprites);
    if (soft.ok) {
        std::printf("  SDL software       %7.2f ms per frame  (%.0f times slower)\n", soft.msPerFrame,
                    soft.msPerFrame / gles.msPerFrame);
    }
    const bool within = gles.msPerFrame <= kBudgetMs;
    std::printf("  budget %.0f ms for OpenGL ES 2: %s\n", kBudgetMs, within ? "met" : "MISSED");
    return 0;
}

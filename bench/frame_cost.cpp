// What one headless frame costs with a busy scene: 500 small coloured squares,
// each running a sequence of three actions over and over (move out, turn, move
// back), stepped through Director::mainLoop exactly as the game and glimmerby-sim
// step it. Reported in microseconds per frame; the budget for a Release build is
// 50 us per frame, so that the simulator and the bot can play many games a second.
//
//   FrameCost/NoRenderer       actions, schedules and the release pool only
//   FrameCost/HeadlessRenderer the same plus visiting and "drawing" the scene
//   FrameCost/ActionsOnly      the action manager's pass alone
#include <benchmark/benchmark.h>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/backend/headless/HeadlessRenderer.h"

namespace {

using engine::Director;

// Builds the scene and lets it run until every node's actions are under way.
class BusyScene {
public:
    explicit BusyScene(int nodes) {
        Director* director = Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        engine::Scene* scene = engine::Scene::create();
        for (int i = 0; i < nodes; ++i) {
            engine::LayerColor* square =
                engine::LayerColor::create(engine::Color4B{200, 80, 40, 255}, 20.0f, 20.0f);
            square->setPosition(static_cast<float>(i % 50) * 25.0f, static_cast<float>(i / 50) * 25.0f);
            // Spread the phases so that the nodes do not all switch part on one frame.
            const float stretch = 1.0f + static_cast<float>(i % 7) * 0.05f;
            square->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(0.4f * stretch, engine::Vec2{30.0f, 10.0f}),
                engine::RotateBy::create(0.3f * stretch, 90.0f),
                engine::MoveBy::create(0.3f * stretch, engine::Vec2{-30.0f, -10.0f}))));
            scene->addChild(square);
        }
        director->runWithScene(scene);
        director->stepFrames(10);
    }
    ~BusyScene() {
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
    }
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;
};

void reportPerFrame(benchmark::State& state, int nodes) {
    state.counters["nodes"] = nodes;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void FrameCostNoRenderer(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    BusyScene busy(nodes);
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop();
    reportPerFrame(state, nodes);
}

void FrameCostHeadlessRenderer(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    BusyScene busy(nodes);
    engine::HeadlessRenderer renderer;
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) director->mainLoop();
    state.counters["draws/frame"] = renderer.stats().drawCalls;
    reportPerFrame(state, nodes);
    director->setRenderer(nullptr);
}

void FrameCostActionsOnly(benchmark::State& state) {
    const int nodes = static_cast<int>(state.range(0));
    BusyScene busy(nodes);
    engine::ActionManager* actions = Director::getInstance()->getActionManager();
    for (auto _ : state) actions->update(Director::kFrameStep);
    state.counters["actions"] = actions->getNumberOfRunningActions();
    reportPerFrame(state, nodes);
}

BENCHMARK(FrameCostNoRenderer)->Name("FrameCost/NoRenderer")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameCostHeadlessRenderer)
    ->Name("FrameCost/HeadlessRenderer")
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameCostActionsOnly)->Name("FrameCost/ActionsOnly")->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

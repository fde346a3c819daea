// One frame of the engine (Director::mainLoop): a busy scene of 2,000 nodes with 500 running
// actions and 100 interval timers, beside the same frame of an empty scene; the busy frame
// with nothing attached and with the counting renderer attached (every node visited with its
// world transform); and the visit alone, timed after each frame's actions moved the nodes.
//
//   build/release/bench/bench_frame --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/Actions.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"
#include "engine/ActionManager.hpp"
#include "engine/RecordingRenderer.hpp"

using namespace engine;

namespace {

constexpr int kNodes = 2000;
constexpr int kActions = 500;
constexpr int kTimers = 100;
constexpr float kFrame = 1.0f / 60.0f;

// The kinds of animation the game runs: pulses, blinks, slides, turns, fades, delayed calls.
ActionInterval* animation(int i, int* calls) {
    switch (i % 6) {
        case 0: return Sequence::create(ScaleTo::create(0.5f, 1.25f), ScaleTo::create(0.5f, 1.0f));
        case 1: return Blink::create(0.5f, 1);
        case 2: {
            auto* slide = EaseSineOut::create(MoveBy::create(0.75f, Vec2{40, 0}));
            return Sequence::create(slide, slide->reverse());
        }
        case 3: return RotateBy::create(2.0f, 360);
        case 4: return Sequence::create(FadeTo::create(0.4f, 60), FadeTo::create(0.4f, 255));
        default: return Sequence::create(DelayTime::create(0.3f), CallFunc::create([calls] { ++*calls; }));
    }
}

// Nodes in layers of 100, as screens group them; actions and timers spread over them.
void buildBusyScene(Scene* scene, int* calls, int* ticks) {
    std::vector<Node*> nodes;
    while (nodes.size() < kNodes) {
        Layer* layer = Layer::create();
        scene->addChild(layer);
        nodes.push_back(layer);
        for (int j = 0; j < 99 && nodes.size() < kNodes; ++j) {
            Node* node = Node::create();
            node->setContentSize(Size{40, 40});
            node->setPosition(static_cast<float>(j * 6), static_cast<float>(nodes.size() % 1000));
            layer->addChild(node, j % 3);
            nodes.push_back(node);
        }
    }
    for (int i = 0; i < kActions; ++i) {
        nodes[static_cast<std::size_t>(i * kNodes / kActions + 1)]->runAction(RepeatForever::create(animation(i, calls)));
    }
    for (int i = 0; i < kTimers; ++i) {
        const float interval = 0.05f + 0.01f * static_cast<float>(i % 50);
        nodes[static_cast<std::size_t>(i * kNodes / kTimers + 2)]->schedule([ticks](float) { ++*ticks; }, interval, "tick");
    }
}

void startScene(Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(kFrame);
}

void BM_FrameEmptyScene(benchmark::State& state) {
    Director::destroyInstance();
    startScene(Scene::create());
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    Director::destroyInstance();
}
BENCHMARK(BM_FrameEmptyScene);

// A fresh director running the busy scene, checked against what the benchmarks say it holds.
Scene* startBusyScene(benchmark::State& state, int* calls, int* ticks) {
    Director::destroyInstance();
    Scene* scene = Scene::create();
    buildBusyScene(scene, calls, ticks);
    startScene(scene);
    Director* director = Director::getInstance();
    if (director->getActionManager()->getNumberOfRunningActions() != kActions ||
        director->getScheduler()->timerCount() != kTimers) {
        state.SkipWithError("the scene is not what the benchmark says");
    }
    return scene;
}

void countPerNode(benchmark::State& state) {
    state.counters["per_node"] = benchmark::Counter(kNodes, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void BM_FrameBusyScene(benchmark::State& state) {
    int calls = 0, ticks = 0;
    startBusyScene(state, &calls, &ticks);
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    benchmark::DoNotOptimize(calls + ticks);
    countPerNode(state);
    Director::destroyInstance();
}
BENCHMARK(BM_FrameBusyScene);

void BM_FrameBusySceneDrawn(benchmark::State& state) {
    int calls = 0, ticks = 0;
    startBusyScene(state, &calls, &ticks);
    RecordingRenderer counter(false);
    Director* director = Director::getInstance();
    director->attachRenderer(&counter);
    for (auto _ : state) director->mainLoop(kFrame);
    benchmark::DoNotOptimize(calls + ticks);
    countPerNode(state);
    director->attachRenderer(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_FrameBusySceneDrawn);

// The drawing pass of the busy scene alone: each iteration runs a frame (its actions move,
// scale, turn and fade 500 nodes), then times one visit of all 2,000 nodes.
void BM_VisitBusyScene(benchmark::State& state) {
    int calls = 0, ticks = 0;
    Scene* scene = startBusyScene(state, &calls, &ticks);
    RecordingRenderer counter(false);
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(kFrame);
        const auto start = std::chrono::steady_clock::now();
        counter.beginFrame(Size{640, 1136});
        scene->render(counter);
        counter.endFrame();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(calls + ticks);
    Director::destroyInstance();
}
BENCHMARK(BM_VisitBusyScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

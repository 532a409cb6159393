// One frame (tick and draw) of a scene of about 300 objects at the design size.
#include <benchmark/benchmark.h>

#include "frame_scene.h"

namespace {

void BM_FrameTickAndDraw(benchmark::State& state) {
    zvbench::Scene scene;
    for (auto _ : state) {
        scene.rt->runFrame();
        const auto& frame = scene.rt->renderFrame();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_FrameTickAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

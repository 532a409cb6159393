// Every ending of every landed stage replayed headless, one after another
// (scripts/replay_endings.sh): the goal is all of them, about 150, in at most 30 s of
// CPU. The time is the whole replay; "endings" counts the scripts it found, "cpu_s" the
// CPU time of the replays.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_ReplayEveryEnding(benchmark::State& state) {
    const std::string command = std::string(ZV_SOURCE_DIR "/scripts/replay_endings.sh ") + ZV_GAME_BINARY + " 2>&1";
    int endings = 0;
    double cpu = 0;
    for (auto _ : state) {
        FILE* p = ::popen(command.c_str(), "r");
        if (!p) {
            state.SkipWithError("cannot start scripts/replay_endings.sh");
            return;
        }
        char line[512];
        std::string last;
        while (std::fgets(line, sizeof line, p)) last = line;
        if (::pclose(p) != 0) {
            state.SkipWithError(("an ending failed: " + last).c_str());
            return;
        }
        double wall = 0;
        std::sscanf(last.c_str(), "%d endings replayed in %lf s, %lf s of CPU", &endings, &wall, &cpu);
    }
    state.counters["endings"] = endings;
    state.counters["cpu_s"] = cpu;
    state.counters["s_per_ending"] = endings ? benchmark::Counter(endings, benchmark::Counter::kIsIterationInvariantRate |
                                                                               benchmark::Counter::kInvert)
                                             : benchmark::Counter(0);
}
BENCHMARK(BM_ReplayEveryEnding)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

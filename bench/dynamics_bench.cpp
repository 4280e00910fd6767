// Speed of the figure dynamics on the start-up crowd.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "crowd.h"
#include "crowd_lanes.h"
#include "crowd_threads.h"
#include "forward_dynamics.h"
#include "joint_drives.h"
#include "sine_table.h"
#include "time_integration.h"

// The crowd set up once and run into its settled, driven motion.
static void prepareCrowd() {
  static bool prepared = false;
  if (!prepared) {
    setUpCrowd();
    // Through the workspace form, so that callgrind's count of stepCrowd(int, int) calls
    // (scripts/count-instructions.py) sees only the timed ticks.
    for (int tick = 0; tick < 500; ++tick) {
      stepCrowd(programWorkspace, jointMomenta, jointAngles, 0, 0);
    }
    prepared = true;
  }
}

static void BM_TableSin(benchmark::State& state) {
  prepareCrowd();
  double x = 0.1;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < 26; ++i) {
      sum += tableSin(x + 0.37 * i);
    }
    benchmark::DoNotOptimize(sum);
    x += 1e-3;
  }
  state.SetItemsProcessed(state.iterations() * 26);
}
BENCHMARK(BM_TableSin);

// Start-up's fill of the million correctly rounded samples (goal: under 100 ms).
static void BM_BuildSineTable(benchmark::State& state) {
  for (auto _ : state) {
    buildSineTable(sineTableSampleCount);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildSineTable)->Unit(benchmark::kMillisecond);

// The same million angles through the C library's sine, for comparison only: its bits differ
// between platforms, which is why the table does not use it.
static void BM_LibrarySineFill(benchmark::State& state) {
  std::vector<double> samples(sineTableSampleCount);
  const double step = 6.283185307179586 / (sineTableSampleCount - 1);
  for (auto _ : state) {
    for (int i = 0; i < sineTableSampleCount; ++i)
      samples[i] = std::sin(static_cast<double>(i) * step);
    benchmark::DoNotOptimize(samples.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LibrarySineFill)->Unit(benchmark::kMillisecond);

using Evaluation = void (*)(const FigureState&, const FigureState&, FigureState&, FigureState&);

// Evaluations of one mid-crowd figure in its driven motion.
static void runEvaluations(benchmark::State& state, Evaluation evaluate) {
  prepareCrowd();
  const FigureState p = jointMomenta[57];
  const FigureState q = jointAngles[57];
  setFigureDrives(0, 0, 5, 7);
  FigureState dp, dq;
  for (auto _ : state) {
    evaluate(p, q, dp, dq);
    benchmark::DoNotOptimize(dp);
    benchmark::DoNotOptimize(dq);
  }
}

static void BM_EvaluateDerivatives(benchmark::State& state) {
  runEvaluations(state, evaluateDerivatives);
}
BENCHMARK(BM_EvaluateDerivatives);

// The full 6-D path, for comparison with the planar one that the crowd uses.
static void BM_EvaluateDerivativesGeneral(benchmark::State& state) {
  runEvaluations(state, evaluateDerivativesGeneral);
}
BENCHMARK(BM_EvaluateDerivativesGeneral);

static void BM_StepFigure(benchmark::State& state) {
  prepareCrowd();
  FigureState p = jointMomenta[57];
  FigureState q = jointAngles[57];
  for (auto _ : state) {
    stepFigure(p, q, 0, 0, 5, 7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StepFigure);

// One tick of the program's crowd at each lane width: 1 is the one-figure-at-a-time tick, 2 SSE2,
// 4 AVX2 (a width the machine lacks runs as its widest; the label says which ran).
static void BM_CrowdTick(benchmark::State& state) {
  prepareCrowd();
  const int lanes = setCrowdLanes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    stepCrowd(0, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(lanes) + " lanes");
  setCrowdLanes(0);
}
BENCHMARK(BM_CrowdTick)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same tick at the widest width on every core (the pool of threads), wall-clock time.
static void BM_CrowdTickAllCores(benchmark::State& state) {
  prepareCrowd();
  const int threads = setCrowdThreads(0);
  for (auto _ : state) {
    stepCrowd(0, 0);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(crowdLanes()) + " lanes, " + std::to_string(threads) + " threads");
  setCrowdThreads(1);
}
BENCHMARK(BM_CrowdTickAllCores)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the Python module's Crowd.step(1000) runs, in C++: a crowd of its own in a workspace of its
// own, fresh from start-up and 500 ticks in, then 1000 ticks timed (bench/python_vs_cpp.py).
static void BM_OwnCrowdThousandTicks(benchmark::State& state) {
  prepareCrowd();
  static FigureState momenta[figureCount], angles[figureCount];
  static FigureWorkspace workspace;
  for (auto _ : state) {
    state.PauseTiming();
    workspace = FigureWorkspace{};
    startCrowd(momenta, angles);
    for (int tick = 0; tick < 500; ++tick) stepCrowd(workspace, momenta, angles, 0, 0);
    state.ResumeTiming();
    for (int tick = 0; tick < 1000; ++tick) stepCrowd(workspace, momenta, angles, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OwnCrowdThousandTicks)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

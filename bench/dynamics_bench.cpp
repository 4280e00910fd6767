// Speed of the figure dynamics on the start-up crowd.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "cell_batch.h"
#include "crowd.h"
#include "crowd_lanes.h"
#include "figure_step.h"
#include "forward_dynamics.h"
#include "joint_drives.h"
#include "parallel_for.h"
#include "sine_table.h"
#include "time_integration.h"

// The model and the program's crowd, set up once and run into its settled, driven motion.
static FigureModel model;
static Crowd crowd;
static void prepareCrowd() {
  static bool prepared = false;
  if (!prepared) {
    buildFigureModel(model, demoParameters());
    startCrowd(crowd, model, ratesAtRest);
    // The crowd step's own range step, so that callgrind's count of stepCrowd calls
    // (scripts/count-instructions.py) sees only the timed ticks.
    for (int tick = 0; tick < 500; ++tick) {
      stepFigureRange(model, crowd.workspaces[0], crowd.jointMomenta, crowd.jointAngles, 0, 0,
                      Scheme::Demo, timeStep, widestCrowdLanes(), 0, figureCount);
    }
    prepared = true;
  }
}

static void BM_TableSin(benchmark::State& state) {
  const SineTable& table = figureSineTable();
  double x = 0.1;
  for (auto _ : state) {
    double sum = 0.0;
    for (int i = 0; i < 26; ++i) {
      sum += tableSin(table, x + 0.37 * i);
    }
    benchmark::DoNotOptimize(sum);
    x += 1e-3;
  }
  state.SetItemsProcessed(state.iterations() * 26);
}
BENCHMARK(BM_TableSin);

// Start-up's fill of the million correctly rounded samples (goal: under 100 ms).
static void BM_BuildSineTable(benchmark::State& state) {
  std::vector<double> samples(sineTableSampleCount);
  SineTable table;
  for (auto _ : state) {
    fillSineTable(table, samples.data(), sineTableSampleCount);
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

// Evaluations of one mid-crowd figure in its driven motion.
static void BM_EvaluateDerivatives(benchmark::State& state) {
  prepareCrowd();
  static FigureWorkspace workspace;
  const FigureState p = crowd.jointMomenta[57];
  const FigureState q = crowd.jointAngles[57];
  setFigureDrives(workspace.torques, model, 0, 0, 5, 7);
  FigureState dp, dq;
  for (auto _ : state) {
    evaluateDerivatives(model, workspace, p, q, dp, dq);
    benchmark::DoNotOptimize(dp);
    benchmark::DoNotOptimize(dq);
  }
}
BENCHMARK(BM_EvaluateDerivatives);

static void BM_StepFigure(benchmark::State& state) {
  prepareCrowd();
  static FigureWorkspace workspace;
  FigureState p = crowd.jointMomenta[57];
  FigureState q = crowd.jointAngles[57];
  for (auto _ : state) {
    stepFigure(model, workspace, p, q, 0, 0, 5, 7, Scheme::Demo, timeStep);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StepFigure);

// One tick of the program's crowd at each lane width: 1 is the one-figure-at-a-time tick, 2 SSE2,
// 4 AVX2, 8 AVX-512 (a width the machine lacks runs as its widest; the label says which ran).
static void BM_CrowdTick(benchmark::State& state) {
  prepareCrowd();
  crowd.laneWidth = static_cast<int>(state.range(0));
  for (auto _ : state) {
    stepCrowd(crowd);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(crowdLaneWidth(crowd.laneWidth)) + " lanes");
  crowd.laneWidth = 0;
}
BENCHMARK(BM_CrowdTick)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// The same tick in each scheme, BM_CrowdTick/SCHEME/WIDTH, on a copy of the program's crowd
// (BM_CrowdTick/demo/WIDTH times what BM_CrowdTick/WIDTH does, by the name every scheme has). Every
// 200 ticks the copy starts again from the program's crowd, so that a scheme that lets the crowd
// grow at this step is timed on finite states.
static void crowdTickOfScheme(benchmark::State& state, Scheme scheme, int width) {
  prepareCrowd();
  static Crowd copy;
  copy = crowd;
  copy.scheme = scheme;
  copy.laneWidth = width;
  int ticks = 0;
  for (auto _ : state) {
    if (++ticks % 200 == 0) {
      state.PauseTiming();
      copy = crowd;
      copy.scheme = scheme;
      copy.laneWidth = width;
      state.ResumeTiming();
    }
    stepCrowd(copy);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(crowdLaneWidth(width)) + " lanes, " +
                 std::to_string(evaluationsPerTick[static_cast<int>(scheme)]) + " evaluations");
}
static const bool schemeTicksRegistered = [] {
  for (int s = 0; s < schemeCount; ++s) {
    for (int width : {1, 2, 4, 8}) {
      const std::string name =
          std::string("BM_CrowdTick/") + schemeNames[s] + "/" + std::to_string(width);
      benchmark::RegisterBenchmark(name.c_str(), crowdTickOfScheme, static_cast<Scheme>(s), width)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

// The same tick at the widest width on every core (the pool of threads), wall-clock time.
static void BM_CrowdTickAllCores(benchmark::State& state) {
  prepareCrowd();
  const int threads = setPoolThreads(0);
  for (auto _ : state) {
    stepCrowd(crowd);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(crowdLaneWidth(crowd.laneWidth)) + " lanes, " +
                 std::to_string(threads) + " threads");
  setPoolThreads(1);
}
BENCHMARK(BM_CrowdTickAllCores)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What the Python module's Crowd.step(1000) runs, in C++: a crowd of its own, fresh from start-up
// and 500 ticks in, then 1000 ticks timed (bench/python_vs_cpp.py).
static void BM_OwnCrowdThousandTicks(benchmark::State& state) {
  prepareCrowd();
  static Crowd own;
  for (auto _ : state) {
    state.PauseTiming();
    startCrowd(own, model, ratesAtRest);
    for (int tick = 0; tick < 500; ++tick) stepCrowd(own);
    state.ResumeTiming();
    for (int tick = 0; tick < 1000; ++tick) stepCrowd(own);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_OwnCrowdThousandTicks)->Unit(benchmark::kMillisecond);

// A sweep's task at each lane width: 96 cells of the demo's model and scheme, every one with its
// own step (1 to 10 ms, all bounded) and record, 500 ticks from the start-up state, with a
// threshold every cell stays under, so that the kinetic energy is taken after every tick of the
// last tenth. Its figure-ticks per second compare with BM_CrowdTick/WIDTH's 100 figures per tick.
static void BM_CellBatch(benchmark::State& state) {
  prepareCrowd();  // the sine table, built once per process, outside the count
  const std::vector<ModelParameters> models = {demoParameters()};
  constexpr int cellCount = 96;
  constexpr long long ticks = 500;
  std::vector<SweepCell> cells;
  for (int i = 0; i < cellCount; ++i) {
    cells.push_back({0, 1.0, Scheme::Demo, 0.001 + 0.009 * i / (cellCount - 1), i, 0, 0});
  }
  std::vector<CellOutcome> outcomes;
  const int width = static_cast<int>(state.range(0));
  for (auto _ : state) {
    runCellBatch(outcomes, models, cells, ticks, 1e9, width);
    benchmark::ClobberMemory();
  }
  state.counters["figure_ticks_per_s"] = benchmark::Counter(
      static_cast<double>(cellCount * ticks), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(std::to_string(crowdLaneWidth(width)) + " lanes");
}
BENCHMARK(BM_CellBatch)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Geometry update on the OpenGL device (build, buffer creation and fill), a level key to the
// new frame presented, and start-up to the first presented frame at the start level against
// level 0; all with the programs' malloc settings. Needs a display; not a test.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "bench/viewer/viewer_on_screen.h"
#include "viewer/geometry_update.h"
#include "viewer/initialise.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "model/degrees.h"

namespace hillmesh {

namespace {

// The geometry update on the real device, again and again at one level; with `firstVisit`, the
// kept grids are dropped (untimed) before each one, so that the grid is sampled afresh.
void TimeUpdateGeometry(benchmark::State& state, const DegreeRow& row, bool firstVisit) {
  ViewerOnScreen viewer(row);
  auto& app = *viewer.App;
  // Shown, as the program's window is: a hidden one has no title bar to redraw.
  (void)viewer.Window->ShowWindow();
  if (!Initialise(app) || !app.Device) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  FillControlGrid(app.Terrain, [&] { return viewer.Window->NextRandom(); });
  app.Terrain.LOD = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    if (firstVisit) {
      state.PauseTiming();
      app.Grids = SampledGrids{};
      state.ResumeTiming();
    }
    if (!UpdateGeometry(app, app.Terrain)) {
      state.SkipWithError("update failed");
      return;
    }
    benchmark::DoNotOptimize(app.Terrain.VertexBuffer.get());
  }
  state.counters["triangles"] = app.Terrain.TriangleCount;
}

void BM_UpdateGeometryOpenGL(benchmark::State& state, const DegreeRow& row) {
  TimeUpdateGeometry(state, row, false);
}
// The progress caption and event processing are part of the progress builds' update, so the
// degree-50 figure includes them.
BENCHMARK_CAPTURE(BM_UpdateGeometryOpenGL, d50, RowOfDegree(50))
    ->Arg(40)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The same degree without the per-row caption and event processing, to see what they cost.
BENCHMARK_CAPTURE(BM_UpdateGeometryOpenGL, d50_without_progress, DegreeRow{50, 40, false})
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UpdateGeometryOpenGL, d3, RowOfDegree(3))
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same update at a level not built before: the grid is sampled afresh; the list and the
// buffer's store are reused as above.
void BM_UpdateGeometryOpenGLFirstVisit(benchmark::State& state, const DegreeRow& row) {
  TimeUpdateGeometry(state, row, true);
}
BENCHMARK_CAPTURE(BM_UpdateGeometryOpenGLFirstVisit, d50, RowOfDegree(50))
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_UpdateGeometryOpenGLFirstVisit, d50_without_progress, DegreeRow{50, 40, false})
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Window, device set-up, the start-up update and the first frame: everything up to the first
// Present, a fresh window each time.
void BM_StartUpToFirstFrame(benchmark::State& state, const DegreeRow& row) {
  std::optional<ViewerOnScreen> viewer;
  for (auto _ : state) {
    state.PauseTiming();  // closing the previous window is not start-up
    viewer.reset();
    state.ResumeTiming();
    viewer.emplace(row);
    auto& app = *viewer->App;
    if (!StartUp(app)) {
      state.SkipWithError("start-up failed");
      return;
    }
    RunLoopState loop = BeginRunLoop(app);
    if (!RunPass(app, loop)) {
      state.SkipWithError("first frame failed");
      return;
    }
  }
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, d50, RowOfDegree(50))
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, d50_at_level_0, DegreeRow{50, 0, true})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One level step as the run loop takes it: the update, then the loop's input check, where a
// caption still waiting reaches the title bar. The window has drawn a frame first, so that it
// has its title bar (a compositor decorates, or the program draws one, only once it shows).
void BM_LevelStep(benchmark::State& state) {
  ViewerOnScreen viewer(RowOfDegree(50));
  auto& app = *viewer.App;
  if (!StartUp(app) || !app.Device) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  RunLoopState loop = BeginRunLoop(app);
  for (int pass = 0; pass < 3; ++pass) (void)RunPass(app, loop);
  app.Terrain.LOD = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    if (!UpdateGeometry(app, app.Terrain)) {
      state.SkipWithError("update failed");
      return;
    }
    benchmark::DoNotOptimize(viewer.Window->GetInputState());
  }
}
BENCHMARK(BM_LevelStep)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level key as the user presses it, to the frame that shows the new level: the key's update
// (list, buffer, fill, captions), then one pass of the run loop, which derives the drawing's
// index, draws, presents and waits for nothing. Each step goes up to the level from the one
// below it, as the key does; the step back down, and a frame's time so that the present's
// pacing owes no wait, are not timed. Wireframe, as the program starts.
void BM_LevelKeyToNewFrame(benchmark::State& state, const DegreeRow& row) {
  ViewerOnScreen viewer(row);
  auto& app = *viewer.App;
  if (!StartUp(app) || !app.Device) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  const auto level = static_cast<std::int32_t>(state.range(0));
  app.Terrain.LOD = level - 1;
  RunLoopState loop = BeginRunLoop(app);
  const auto frame = [&] {
    if (!RunPass(app, loop)) state.SkipWithError("frame failed");
    return app.Running;
  };
  if (!UpdateGeometry(app, app.Terrain) || !frame() || !frame()) {
    state.SkipWithError("no first frames");
    return;
  }
  for (auto _ : state) {
    KeyUp(app, KeyLevelUp, 0);
    if (!frame()) return;
    state.PauseTiming();
    KeyUp(app, KeyLevelDown, 0);
    (void)frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.ResumeTiming();
  }
  state.counters["level"] = level;
  state.counters["triangles"] = 2.0 * (level + 1) * (level + 1);
}
BENCHMARK_CAPTURE(BM_LevelKeyToNewFrame, d3, RowOfDegree(3))
    ->Arg(40)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelKeyToNewFrame, d50, RowOfDegree(50))
    ->Arg(40)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A walk up the levels as a user takes it after start-up: the level key from the start level
// to 100, each to a level the program has not built before, each to its new frame. A fresh
// program for every walk (not timed), so that nothing is kept from the last one; the time is
// per step, a frame's time between the keys not timed.
void BM_LevelKeysWalkingUp(benchmark::State& state, const DegreeRow& row) {
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto viewer = std::make_unique<ViewerOnScreen>(row);
    auto& app = *viewer->App;
    if (!StartUp(app) || !app.Device) {
      state.SkipWithError("no OpenGL device");
      return;
    }
    RunLoopState loop = BeginRunLoop(app);
    for (int pass = 0; pass < 2; ++pass) (void)RunPass(app, loop);
    state.ResumeTiming();
    while (app.Terrain.LOD < 100) {
      KeyUp(app, KeyLevelUp, 0);
      if (!RunPass(app, loop)) {
        state.SkipWithError("frame failed");
        return;
      }
      ++steps;
      // A frame's time between the keys, so that the present's pacing owes no wait.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      state.ResumeTiming();
    }
    state.PauseTiming();
    viewer.reset();
    state.ResumeTiming();
  }
  state.counters["step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_LevelKeysWalkingUp, d50, RowOfDegree(50))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The two window-system calls the progress builds make after every row.
void BM_ProgressCaption(benchmark::State& state) {
  ViewerOnScreen viewer(RowOfDegree(50));
  (void)viewer.Window->ShowWindow();
  std::int32_t row = 0;
  for (auto _ : state) {
    (void)viewer.Window->SetCaption(ProgressText(row++ % 100, 100, "."));
  }
}
BENCHMARK(BM_ProgressCaption)->Unit(benchmark::kMicrosecond);

void BM_ProcessPendingEventsWithNothingWaiting(benchmark::State& state) {
  ViewerOnScreen viewer(RowOfDegree(50));
  (void)viewer.Window->ShowWindow();
  for (auto _ : state) viewer.Window->ProcessPendingEvents();
}
BENCHMARK(BM_ProcessPendingEventsWithNothingWaiting)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace hillmesh

BENCHMARK_MAIN();

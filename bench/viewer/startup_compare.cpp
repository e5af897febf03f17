// Start-up of a viewer to its first presented frame against the bare SDL2/OpenGL program, side
// by side in one run: alternating runs of each under the first-swap preload library, which ends
// the process right after its first buffer swap. Prints medians from spawn to the first swap's
// return and to the exit, then per marked call how often, when first begun, when last returned
// and how long in all. Needs a display.
// Usage: bench_startup [runs each] [viewer program]; defaults 15 and this build's hillmesh-d3.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/sdl/sdl_window_system.h"

extern char** environ;
using namespace hillmesh;

namespace {

std::int64_t Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// One program's runs: per run, the times after spawn (ms) of the first swap's return and of
// the exit, and per marked call its count, first begin and last return after spawn and total.
struct Runs {
  std::string Label;
  std::vector<double> FirstSwap;
  std::vector<double> Exit;
  std::map<std::string, std::vector<double>> Count, Begin, End, Total;
  std::vector<std::string> Order;  // the marks in the order of the first run
  int Failed = 0;
};

bool RunOnce(const std::vector<std::string>& argv, const std::string& shim, const std::string& log,
             Runs& runs) {
  std::remove(log.c_str());
  std::vector<std::string> env;
  std::string preload = "LD_PRELOAD=" + shim;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (entry.rfind("LD_PRELOAD=", 0) == 0) {
      preload += ":" + entry.substr(11);
    } else if (entry.rfind("HILLMESH_STARTUP_LOG=", 0) != 0) {
      env.push_back(entry);
    }
  }
  env.push_back(preload);
  env.push_back("HILLMESH_STARTUP_LOG=" + log);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const std::int64_t spawned = Now();
  const int started = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) {
    std::fprintf(stderr, "cannot start %s\n", argp[0]);
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const std::int64_t exited = Now();
  std::ifstream in(log);
  std::string line;
  bool swapped = false;
  std::vector<std::string> order;
  struct Mark {
    double Count, Begin, End, Total;
  };
  std::map<std::string, Mark> marks;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long long count = 0, begin = 0, end = 0, total = 0;
    if (!(fields >> name >> count >> begin >> end >> total)) continue;
    marks[name] = {static_cast<double>(count), Ms(begin - spawned), Ms(end - spawned), Ms(total)};
    order.push_back(name);
    if (name == "SDL_GL_SwapWindow") {
      runs.FirstSwap.push_back(Ms(end - spawned));
      swapped = true;
    }
  }
  if (!swapped || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ++runs.Failed;
    return false;
  }
  runs.Exit.push_back(Ms(exited - spawned));
  for (const auto& [name, m] : marks) {
    runs.Count[name].push_back(m.Count);
    runs.Begin[name].push_back(m.Begin);
    runs.End[name].push_back(m.End);
    runs.Total[name].push_back(m.Total);
  }
  if (runs.Order.empty()) {
    std::sort(order.begin(), order.end(), [&](const std::string& x, const std::string& y) {
      return marks[x].Begin < marks[y].Begin;
    });
    runs.Order = order;
  }
  return true;
}

void PrintMarks(const Runs& runs) {
  std::printf("\n%s: marked calls, medians (ms after spawn; total ms inside the calls)\n",
              runs.Label.c_str());
  std::printf("  %-26s %6s %11s %11s %9s\n", "call", "calls", "first begin", "last return",
              "total");
  for (const std::string& name : runs.Order) {
    std::printf("  %-26s %6.0f %11.2f %11.2f %9.2f\n", name.c_str(), Median(runs.Count.at(name)),
                Median(runs.Begin.at(name)), Median(runs.End.at(name)),
                Median(runs.Total.at(name)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string viewer = argc > 2 ? argv[2] : HILLMESH_BENCH_VIEWER;
  const std::string bare = HILLMESH_BENCH_BARE;
  const std::string shim = HILLMESH_BENCH_SHIM;

  // The viewer's own window size, from its window system.
  int width = 0;
  int height = 0;
  {
    std::unique_ptr<SdlWindowSystem> window;
    if (const Result opened = CreateSdlWindowSystem(window); opened.Failed()) {
      std::fprintf(stderr, "cannot open a window: %s\n", opened.Description.c_str());
      return 1;
    }
    width = window->InnerSize().Width;
    height = window->InnerSize().Height;
  }
  char logTemplate[] = "/tmp/hillmesh-startup-XXXXXX";
  const int fd = mkstemp(logTemplate);
  if (fd < 0) return 1;
  close(fd);
  const std::string log = logTemplate;

  Runs viewerRuns;
  viewerRuns.Label = viewer.substr(viewer.rfind('/') + 1);
  Runs bareRuns;
  bareRuns.Label = "bare";
  const std::vector<std::string> viewerArgs = {viewer};
  const std::vector<std::string> bareArgs = {bare, std::to_string(width), std::to_string(height)};
  // One unrecorded run each first, so that both start from warm file caches.
  Runs warm;
  RunOnce(viewerArgs, shim, log, warm);
  RunOnce(bareArgs, shim, log, warm);
  for (int i = 0; i < count; ++i) {
    RunOnce(viewerArgs, shim, log, viewerRuns);
    RunOnce(bareArgs, shim, log, bareRuns);
  }
  std::remove(log.c_str());

  std::printf("window %d x %d, %d alternating runs each; ms from spawn\n", width, height, count);
  std::printf("%-14s %11s %8s %8s %11s %7s\n", "program", "first swap", "min", "max", "to exit",
              "failed");
  for (const Runs* r : {&viewerRuns, &bareRuns}) {
    const auto [low, high] = r->FirstSwap.empty()
                                 ? std::pair<double, double>{0, 0}
                                 : std::pair<double, double>{
                                       *std::min_element(r->FirstSwap.begin(), r->FirstSwap.end()),
                                       *std::max_element(r->FirstSwap.begin(), r->FirstSwap.end())};
    std::printf("%-14s %11.2f %8.2f %8.2f %11.2f %7d\n", r->Label.c_str(), Median(r->FirstSwap),
                low, high, Median(r->Exit), r->Failed);
  }
  const double b = Median(bareRuns.FirstSwap);
  std::printf("ratio %s/bare, first swap: %.3f\n", viewerRuns.Label.c_str(),
              b > 0 ? Median(viewerRuns.FirstSwap) / b : 0.0);
  if (!viewerRuns.Order.empty()) PrintMarks(viewerRuns);
  if (!bareRuns.Order.empty()) PrintMarks(bareRuns);
  return 0;
}

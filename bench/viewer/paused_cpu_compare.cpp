// Processor share of the real degree-50 program paused at a level, wireframe and solid, at the
// display's refresh rate: each program given is started on the display, taken by its own keys
// to the level (numpad plus from its start level), solid (S) or left in wireframe, and paused
// (P); then its processor time (all its threads, user and system) over a few seconds of wall
// time is read from /proc. Programs alternate within each round, so that before and after see
// the same load. Needs a display with a window manager; prints figures, asserts nothing.
// Usage: bench_paused_cpu [--rounds R] [--seconds S] [--level L] [--pictures FOLDER]
//                         LABEL=PROGRAM[;NAME=VALUE...]...
// (each NAME=VALUE is added to that program's environment, e.g. LP_NUM_THREADS=4; with
// --pictures, each program's last window in each mode is saved there as LABEL-MODE.png).
#include <unistd.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/png_writer.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

using namespace hillmesh;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int StartLevel = 40;  // the degree-50 program's
// The caption that the degree-50 program's updates leave.
constexpr const char* Done = "100% complete";

struct Program {
  std::string Label;
  std::string Path;
  std::vector<std::string> Extra;  // NAME=VALUE
};

Program ParseProgram(const std::string& argument) {
  Program p;
  const auto equals = argument.find('=');
  p.Label = argument.substr(0, equals);
  std::stringstream rest(argument.substr(equals + 1));
  std::string part;
  std::getline(rest, p.Path, ';');
  while (std::getline(rest, part, ';')) p.Extra.push_back(part);
  return p;
}

// User plus system time of every thread of the process so far, in clock ticks.
long ProcessTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = all.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1;
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  // Fields 3 (state) onwards; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime + stime;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Percent of one processor, or a negative value when the program did not come up.
// `picture`, when not empty, is where the window's picture is saved after the measurement.
double MeasureOnce(const Program& program, bool solid, int level, double seconds,
                   const std::string& picture) {
  std::string error;
  const auto display = x11probe::OpenDisplay(error);
  if (!display) {
    std::fprintf(stderr, "no display: %s\n", error.c_str());
    std::exit(1);
  }
  std::vector<std::string> environment = CurrentEnvironment();
  for (const std::string& e : program.Extra) environment.push_back(e);
  SpawnedProgram spawned(program.Path, environment, "/dev/null");
  if (spawned.Pid() <= 0) return -1.0;
  const x11probe::XWindow window = x11probe::FindWindowByPid(display.get(), spawned.Pid());
  const char* missing = window == 0                                         ? "window"
                        : !x11probe::WaitForOnScreen(display.get(), window) ? "window on screen"
                        : !x11probe::WaitForCaption(display.get(), window, Done) ? "caption"
                                                                                 : nullptr;
  if (missing != nullptr) {
    std::fprintf(stderr, "%s: no %s\n", program.Path.c_str(), missing);
    return -1.0;
  }
  // One key at a time, with time for its update: a level key that comes while an update
  // processes its events starts another inside it.
  const auto tap = [&](x11probe::XKeySym key) {
    (void)x11probe::TapKey(display.get(), key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  for (int l = StartLevel; l < level; ++l) tap(XK_KP_Add);
  if (solid) tap(XK_s);
  tap(XK_p);
  // The last update has ended, and its frames settle.
  (void)x11probe::WaitForCaption(display.get(), window, Done);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long ticks0 = ProcessTicks(spawned.Pid());
  const Clock::time_point t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const long ticks1 = ProcessTicks(spawned.Pid());
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  if (ticks0 < 0 || ticks1 < 0) return -1.0;
  std::string saveError;
  if (!picture.empty() &&
      !SavePng(x11probe::CaptureWindow(display.get(), window), picture, saveError)) {
    std::fprintf(stderr, "%s: %s\n", picture.c_str(), saveError.c_str());
  }
  return 100.0 * static_cast<double>(ticks1 - ticks0) / static_cast<double>(sysconf(_SC_CLK_TCK)) /
         wall;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  double seconds = 4.0;
  int level = 100;
  std::string pictures;
  std::vector<Program> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--pictures" && i + 1 < argc) {
      pictures = argv[++i];
    } else if (a == "--level" && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else if (a.find('=') != std::string::npos) {
      programs.push_back(ParseProgram(a));
    } else {
      std::fprintf(stderr,
                   "usage: %s [--rounds R] [--seconds S] [--level L] [--pictures FOLDER] "
                   "LABEL=PROGRAM...\n",
                   argv[0]);
      return 2;
    }
  }
  if (programs.empty()) {
    std::fprintf(stderr, "no program given (LABEL=PROGRAM)\n");
    return 2;
  }
  std::printf("%-10s %-12s %8s %17s  rounds\n", "mode", "program", "median", "range");
  for (const bool solid : {false, true}) {
    std::vector<std::vector<double>> shares(programs.size());
    for (int round = 0; round < rounds; ++round) {
      for (size_t p = 0; p < programs.size(); ++p) {
        const std::string picture =
            pictures.empty() || round + 1 < rounds
                ? std::string()
                : pictures + "/" + programs[p].Label + (solid ? "-solid.png" : "-wireframe.png");
        shares[p].push_back(MeasureOnce(programs[p], solid, level, seconds, picture));
      }
    }
    for (size_t p = 0; p < programs.size(); ++p) {
      const auto [low, high] = std::minmax_element(shares[p].begin(), shares[p].end());
      std::printf("%-10s %-12s %7.1f%% %7.1f%%-%6.1f%% ", solid ? "solid" : "wireframe",
                  programs[p].Label.c_str(), Median(shares[p]), *low, *high);
      for (const double s : shares[p]) std::printf(" %.1f", s);
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  std::printf("level %d paused, %d rounds of %.1f s per program and mode; %% of one processor\n",
              level, rounds, seconds);
  return 0;
}

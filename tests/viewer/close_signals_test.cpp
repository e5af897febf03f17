// A running viewer and the signals that end a session: SIGTERM (logout, kill, a service
// manager's stop) and SIGINT (Ctrl+C in its terminal) are close requests, which end the program
// with status 0 as its close button does, also while a message box is up, which goes with it; a
// signal that the parent set to be ignored stays ignored. Another client destroying its window, or
// having the server drop its connection with the window, is a close too.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_on_x.h"
#include "support/spawned_program.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The signals a process catches or ignores, as the kernel lists them in /proc/PID/status.
struct SignalMasks {
  std::uint64_t Caught = 0;
  std::uint64_t Ignored = 0;
};

SignalMasks MasksOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  SignalMasks masks;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) masks.Caught = std::stoull(line.substr(7), nullptr, 16);
    if (line.rfind("SigIgn:", 0) == 0) masks.Ignored = std::stoull(line.substr(7), nullptr, 16);
  }
  return masks;
}

constexpr std::uint64_t Bit(int signal) { return std::uint64_t{1} << (signal - 1); }

class CloseSignal : public ProgramOnX<> {
 protected:
  void SetUp() override { Connect(); }

  // Starts the degree-3 viewer and waits until its run loop draws the overlay.
  void Start(const std::string& name) {
    const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "close_signals";
    fs::create_directories(work);
    errors_ = work / (name + "_stderr.txt");
    StartProgram(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3", CurrentEnvironment(), errors_);
    if (HasFatalFailure()) return;
    WaitForOverlay();
  }

  // The signal ends the program within a second, with status 0.
  void ExpectClosedBy(int signal) {
    ASSERT_EQ(kill(program_->Pid(), signal), 0);
    ASSERT_TRUE(program_->Exited(1s)) << "still running a second after signal " << signal;
    EXPECT_EQ(program_->ExitCode(), 0)
        << "ended by the signal, or with a failure: " << ReadWholeFile(errors_);
  }

  fs::path errors_;
};

class EachCloseSignal : public CloseSignal, public ::testing::WithParamInterface<int> {};

TEST_P(EachCloseSignal, EndsARunningViewerWithStatusZero) {
  Start(sigabbrev_np(GetParam()));
  ExpectClosedBy(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, EachCloseSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A viewer started with SIGINT ignored (as a shell's background job is) keeps it ignored, and
// still takes SIGTERM as a close request.
TEST_F(CloseSignal, OneTheParentIgnoresStaysIgnored) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before = {};
  ASSERT_EQ(sigaction(SIGINT, &ignore, &before), 0);
  Start("ignored");
  ASSERT_EQ(sigaction(SIGINT, &before, nullptr), 0);
  if (HasFatalFailure()) return;

  const SignalMasks masks = MasksOf(program_->Pid());
  EXPECT_NE(masks.Ignored & Bit(SIGINT), 0u) << "SIGINT is no longer ignored";
  EXPECT_EQ(masks.Caught & Bit(SIGINT), 0u) << "SIGINT is caught";
  EXPECT_NE(masks.Caught & Bit(SIGTERM), 0u) << "SIGTERM is not caught";
  ASSERT_EQ(kill(program_->Pid(), SIGINT), 0);
  ExpectClosedBy(SIGTERM);
}

// Another client ends the viewer's window the way a desktop's tools do: the window destroyed
// (the server then answers the viewer's requests on it with errors), or the viewer's whole
// connection closed with it. Either is a close: status 0, and no report of Xlib's.
struct WindowEnding {
  const char* Name;
  const char* Tool;  // its arguments; the window's id follows
  std::vector<std::string> Arguments;
};

void PrintTo(const WindowEnding& ending, std::ostream* out) { *out << ending.Name; }

class EachWindowEnding : public CloseSignal, public ::testing::WithParamInterface<WindowEnding> {};

TEST_P(EachWindowEnding, IsACloseWithStatusZeroAndNothingOnStandardError) {
  Start(GetParam().Name);
  if (HasFatalFailure()) return;
  std::vector<std::string> arguments = GetParam().Arguments;
  arguments.push_back(std::to_string(window_));
  const fs::path work = errors_.parent_path();
  SpawnedProgram tool(GetParam().Tool, arguments, CurrentEnvironment(),
                      (work / (std::string(GetParam().Name) + "_tool.txt")).string(), "/dev/null");
  ASSERT_TRUE(tool.Exited(5s));
  ASSERT_EQ(tool.ExitCode(), 0);
  ASSERT_TRUE(program_->Exited(5s)) << "still running after its window was ended";
  EXPECT_EQ(program_->ExitCode(), 0);
  EXPECT_EQ(ReadWholeFile(errors_), "");
}

INSTANTIATE_TEST_SUITE_P(
    Tools, EachWindowEnding,
    ::testing::Values(WindowEnding{"destroyed", "/usr/bin/xdotool", {"windowclose"}},
                      WindowEnding{"connection_killed", "/usr/bin/xkill", {"-id"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The processes `parent` started, from any of its threads, as the kernel lists them.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child = 0; list >> child;) children.push_back(child);
  }
  return children;
}

bool Running(pid_t pid) { return fs::exists("/proc/" + std::to_string(pid)); }

// With the start-up message of a program without a GL context up (a process of its own, which
// SDL waits for), a close signal still ends the program with status 0 within a second, and the
// box's process and window go with it.
class CloseSignalWithTheBoxUp : public CloseSignal, public ::testing::WithParamInterface<int> {};

TEST_P(CloseSignalWithTheBoxUp, EndsTheProgramAndTheBoxWithStatusZero) {
  std::vector<std::string> environment = CurrentEnvironment();
  environment.push_back("LIBGL_ALWAYS_INDIRECT=1");
  const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "close_signals";
  fs::create_directories(work);
  errors_ = work / (std::string("box_") + sigabbrev_np(GetParam()) + "_stderr.txt");
  StartProgram(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3", environment, errors_);
  if (HasFatalFailure()) return;
  x11probe::XWindow box = 0;
  WaitForStartUpMessage(box, errors_);
  if (HasFatalFailure()) return;
  const std::vector<pid_t> boxes = ChildrenOf(program_->Pid());
  ASSERT_FALSE(boxes.empty()) << "the box is not a process of its own";

  ExpectClosedBy(GetParam());
  for (const pid_t child : boxes) {
    EXPECT_FALSE(Running(child)) << "the box's process " << child << " is left";
    if (Running(child)) kill(child, SIGKILL);
  }
  EXPECT_TRUE(x11probe::WaitForWindowGone(display_.get(), box)) << "the box is left on screen";
  EXPECT_TRUE(x11probe::WaitForWindowGone(display_.get(), window_)) << "the window is left";
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalWithTheBoxUp, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

}  // namespace hillmesh

// A real program natively on sway where EGL cannot start (an empty driver folder, or where Mesa
// reads no folder, a driver name it does not know): SDL can make no window there, and a plain
// one stands in. The window opens with its caption and app id, the start-up message (a zenity
// box, as SDL shows one on Wayland) names why there is no OpenGL, the window stays once the box
// is gone, floating at its own size (its minimum and maximum size are the same, as the main
// window's are everywhere), and a close ends the program with status 0; a close signal with
// the box up ends both with status 0.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/driver_folder.h"
#include "support/program_facts.h"
#include "support/spawned_program.h"
#include "support/sway_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace swayprobe;
using Clock = std::chrono::steady_clock;

// The window titled `title`, once there is one.
std::optional<SwayWindow> WaitForTitled(const std::string& title) {
  const auto deadline = Clock::now() + 20s;
  do {
    std::string error;
    for (const SwayWindow& window : Windows(error)) {
      if (window.Title == title) return window;
    }
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

bool WaitForGone(long id) {
  const auto deadline = Clock::now() + 10s;
  do {
    std::string error;
    bool there = false;
    for (const SwayWindow& window : Windows(error)) there = there || window.Id == id;
    if (!there && error.empty()) return true;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < deadline);
  return false;
}

// The processes `parent` started, from any of its threads, as the kernel lists them.
std::vector<long> ChildrenOf(long parent) {
  std::vector<long> children;
  std::error_code error;
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(parent) + "/task", error)) {
    std::ifstream list(task.path() / "children");
    for (long child = 0; list >> child;) children.push_back(child);
  }
  return children;
}

// The degree-3 viewer natively on sway without EGL, its standard error in the work folder.
class NoEglOnSway : public ::testing::Test {
 protected:
  void Start(const std::string& name) {
    const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "no_egl_on_sway" / name;
    fs::remove_all(work);
    fs::create_directories(work / "empty");
    std::vector<std::string> environment;
    std::string socket;
    for (std::string& entry : CurrentEnvironment()) {
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
      if (entry.rfind("WAYLAND_DISPLAY=", 0) == 0) socket = entry.substr(16);
      environment.push_back(std::move(entry));
    }
    ASSERT_FALSE(socket.empty()) << "no WAYLAND_DISPLAY from the sway fixture";
    if (DriversLinkedIntoTheLibrary()) {
      environment.push_back("GALLIUM_DRIVER=no-such-driver");
    } else {
      environment.push_back("LIBGL_DRIVERS_PATH=" + (work / "empty").string());
    }
    // A session has its runtime folder set, and the box's toolkit finds the compositor by it.
    environment.push_back("XDG_RUNTIME_DIR=" + fs::path(socket).parent_path().string());
    errors_ = work / "stderr.txt";
    program_.emplace((fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3").string(), environment,
                     errors_.string());
    ASSERT_GT(program_->Pid(), 0);
    window_ = WaitForWindow(program_->Pid());
    ASSERT_TRUE(window_) << "no main window; the program said: " << ReadWholeFile(errors_);
    box_ = WaitForTitled("Error");
    ASSERT_TRUE(box_) << "no start-up message; the program said: " << ReadWholeFile(errors_);
  }

  fs::path errors_;
  std::optional<SpawnedProgram> program_;
  std::optional<SwayWindow> window_;
  std::optional<SwayWindow> box_;
};

TEST_F(NoEglOnSway, APlainWindowTheMessageNamesEglAndACloseEndsWithZero) {
  Start("close");
  if (HasFatalFailure()) return;
  EXPECT_EQ(window_->Title, facts::Caption);
  EXPECT_EQ(window_->AppId, "org.hillmesh.hillmesh");
  const std::string said = ReadWholeFile(errors_);
  EXPECT_NE(said.find("Unable to update geometry to level: 0"), std::string::npos) << said;
  EXPECT_NE(said.find("[-2005530518] CreateDevice: no OpenGL on this display (EGL: "),
            std::string::npos)
      << said;
  std::string error;
  ASSERT_TRUE(Command("[con_id=" + std::to_string(box_->Id) + "] kill", error)) << error;
  ASSERT_TRUE(WaitForGone(box_->Id));

  // With the box gone the window stays until it is closed.
  EXPECT_FALSE(program_->Exited(0ms));
  const std::optional<SwayWindow> stays = WaitForWindow(program_->Pid());
  ASSERT_TRUE(stays);
  // Without its maximum size sway would tile it over the whole 1280 x 800 output.
  EXPECT_TRUE(stays->Floating);
  EXPECT_EQ(stays->Inner.Width, 400);
  EXPECT_EQ(stays->Inner.Height, 300);
  ASSERT_TRUE(Command("[pid=" + std::to_string(program_->Pid()) + "] kill", error)) << error;
  ASSERT_TRUE(program_->Exited(10s));
  EXPECT_EQ(program_->ExitCode(), 0);
}

// A close signal with the box up ends the program with status 0 within a second, and zenity
// and both windows go with it.
class NoEglOnSwaySignal : public NoEglOnSway, public ::testing::WithParamInterface<int> {};

TEST_P(NoEglOnSwaySignal, WithTheBoxUpEndsTheProgramAndTheBox) {
  Start(sigabbrev_np(GetParam()));
  if (HasFatalFailure()) return;
  const std::vector<long> boxes = ChildrenOf(program_->Pid());
  ASSERT_FALSE(boxes.empty()) << "the box is not a process of its own";
  ASSERT_EQ(kill(static_cast<pid_t>(program_->Pid()), GetParam()), 0);
  ASSERT_TRUE(program_->Exited(1s)) << "still running a second after the signal";
  EXPECT_EQ(program_->ExitCode(), 0) << ReadWholeFile(errors_);
  for (const long child : boxes) {
    const bool left = fs::exists("/proc/" + std::to_string(child));
    EXPECT_FALSE(left) << "the box's process " << child << " is left";
    if (left) kill(static_cast<pid_t>(child), SIGKILL);
  }
  EXPECT_TRUE(WaitForGone(box_->Id)) << "the box is left in the compositor's tree";
  EXPECT_TRUE(WaitForGone(window_->Id)) << "the window is left in the compositor's tree";
}

INSTANTIATE_TEST_SUITE_P(Signals, NoEglOnSwaySignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace

}  // namespace hillmesh

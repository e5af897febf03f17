// A real program natively on sway where EGL cannot start (an empty driver folder, or where Mesa
// reads no folder, a driver name it does not know): SDL can make no window there, and a plain
// one stands in. The window opens with its caption and app id, the start-up message (a zenity
// box, as SDL shows one on Wayland) names why there is no OpenGL, the window stays once the box
// is gone, floating at its own size (its minimum and maximum size are the same, as the main
// window's are everywhere), and a close ends the program with status 0.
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

TEST(NoEglOnSway, APlainWindowTheMessageNamesEglAndACloseEndsWithZero) {
  const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "no_egl_on_sway";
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
  const fs::path errors = work / "stderr.txt";
  SpawnedProgram program((fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3").string(), environment,
                         errors.string());
  ASSERT_GT(program.Pid(), 0);

  const std::optional<SwayWindow> window = WaitForWindow(program.Pid());
  ASSERT_TRUE(window) << "no main window; the program said: " << ReadWholeFile(errors);
  EXPECT_EQ(window->Title, facts::Caption);
  EXPECT_EQ(window->AppId, "org.hillmesh.hillmesh");

  const std::optional<SwayWindow> box = WaitForTitled("Error");
  ASSERT_TRUE(box) << "no start-up message; the program said: " << ReadWholeFile(errors);
  const std::string said = ReadWholeFile(errors);
  EXPECT_NE(said.find("Unable to update geometry to level: 0"), std::string::npos) << said;
  EXPECT_NE(said.find("[-2005530518] CreateDevice: no OpenGL on this display (EGL: "),
            std::string::npos)
      << said;
  std::string error;
  ASSERT_TRUE(Command("[con_id=" + std::to_string(box->Id) + "] kill", error)) << error;
  ASSERT_TRUE(WaitForGone(box->Id));

  // With the box gone the window stays until it is closed.
  EXPECT_FALSE(program.Exited(0ms));
  const std::optional<SwayWindow> stays = WaitForWindow(program.Pid());
  ASSERT_TRUE(stays);
  // Without its maximum size sway would tile it over the whole 1280 x 800 output.
  EXPECT_TRUE(stays->Floating);
  EXPECT_EQ(stays->Inner.Width, 400);
  EXPECT_EQ(stays->Inner.Height, 300);
  ASSERT_TRUE(Command("[pid=" + std::to_string(program.Pid()) + "] kill", error)) << error;
  ASSERT_TRUE(program.Exited(10s));
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace

}  // namespace hillmesh

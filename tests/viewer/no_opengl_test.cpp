// A real program on an X server without GLX: the main window still opens with its caption, the
// start-up message names why the device could not be made, nothing is drawn, and the window
// waits until the window manager closes it, which ends the program with status 0.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/program_facts.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(NoOpenGl, TheWindowOpensTheMessageNamesTheDeviceAndACloseEndsWithZero) {
  std::string error;
  const auto display = x11probe::OpenDisplay(error);
  ASSERT_NE(display, nullptr) << error;
  const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "no_opengl";
  fs::create_directories(work);
  const fs::path errors = work / "stderr.txt";
  SpawnedProgram program((fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3").string(),
                         CurrentEnvironment(), errors.string());
  ASSERT_GT(program.Pid(), 0);

  const x11probe::XWindow window = x11probe::FindWindowByPid(display.get(), program.Pid());
  ASSERT_NE(window, 0u) << "no main window; the program said: " << ReadWholeFile(errors);
  ASSERT_TRUE(x11probe::WaitForCaption(display.get(), window, facts::Caption))
      << x11probe::Caption(display.get(), window);

  // The start-up message belongs to the main window; Return dismisses it.
  const x11probe::XWindow box = x11probe::FindWindowByCaption(display.get(), "Error");
  ASSERT_NE(box, 0u) << "no start-up message; the program said: " << ReadWholeFile(errors);
  ASSERT_TRUE(x11probe::WaitForOnScreen(display.get(), box));
  EXPECT_EQ(x11probe::TransientFor(display.get(), box), window);
  (void)x11probe::SaveScreenshot(display.get(), 0, (work / "screen.png").string(), error);
  ASSERT_TRUE(x11probe::FocusWindow(display.get(), box));
  ASSERT_TRUE(x11probe::TapKey(display.get(), XK_Return));
  ASSERT_TRUE(x11probe::WaitForWindowGone(display.get(), box));

  // The message, as a person who started the program from a terminal reads it: level 0, then
  // D3DERR_NOTAVAILABLE's number and the device's own reason.
  const std::string said = ReadWholeFile(errors);
  EXPECT_NE(said.find("Unable to update geometry to level: 0"), std::string::npos) << said;
  EXPECT_NE(said.find("[-2005530518] "), std::string::npos) << said;
  EXPECT_NE(said.find("no OpenGL on this display"), std::string::npos) << said;

  // With the box gone the window stays until it is closed.
  EXPECT_TRUE(x11probe::IsOnScreen(display.get(), window));
  EXPECT_FALSE(program.Exited(0ms));
  x11probe::RequestClose(display.get(), window);
  ASSERT_TRUE(program.Exited(10s));
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace

}  // namespace hillmesh

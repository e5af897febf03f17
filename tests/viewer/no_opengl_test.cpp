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

#include "support/program_on_x.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class NoOpenGl : public ProgramOnX<> {};

TEST_F(NoOpenGl, TheWindowOpensTheMessageNamesTheDeviceAndACloseEndsWithZero) {
  Connect();
  if (HasFatalFailure()) return;
  const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "no_opengl";
  fs::create_directories(work);
  const fs::path errors = work / "stderr.txt";
  StartProgram(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3", CurrentEnvironment(), errors);
  if (HasFatalFailure()) return;

  // The start-up message belongs to the main window; Return dismisses it.
  x11probe::XWindow box = 0;
  WaitForStartUpMessage(box, errors);
  if (HasFatalFailure()) return;
  EXPECT_EQ(x11probe::TransientFor(display_.get(), box), window_);
  std::string error;
  (void)x11probe::SaveScreenshot(display_.get(), 0, (work / "screen.png").string(), error);
  ASSERT_TRUE(x11probe::FocusWindow(display_.get(), box));
  Tap(XK_Return);
  ASSERT_TRUE(x11probe::WaitForWindowGone(display_.get(), box));

  // The message, as a person who started the program from a terminal reads it: level 0, then
  // D3DERR_NOTAVAILABLE's number and the device's own reason.
  const std::string said = ReadWholeFile(errors);
  EXPECT_NE(said.find("Unable to update geometry to level: 0"), std::string::npos) << said;
  EXPECT_NE(said.find("[-2005530518] "), std::string::npos) << said;
  EXPECT_NE(said.find("no OpenGL on this display"), std::string::npos) << said;

  // With the box gone the window stays until it is closed.
  EXPECT_TRUE(x11probe::IsOnScreen(display_.get(), window_));
  EXPECT_FALSE(program_->Exited(0ms));
  x11probe::RequestClose(display_.get(), window_);
  ASSERT_TRUE(program_->Exited(10s));
  EXPECT_EQ(program_->ExitCode(), 0);
}

}  // namespace

}  // namespace hillmesh

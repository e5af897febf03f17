// A real program on an X server that has GLX but whose driver cannot make a GL context: no
// usable driver (an empty driver folder, or a driver name that Mesa does not know) or indirect
// rendering, which the server refuses. The driver answers with an X error; the program still
// opens its window, the start-up message names the driver's reason, nothing is drawn, and a
// close ends it with status 0.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/driver_folder.h"
#include "support/program_on_x.h"
#include "support/spawned_program.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct DriverCase {
  const char* Name;
  const char* Setting;  // NAME=value; an empty folder's path follows a value that ends in '='
};

void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.Name; }

class NoGlContext : public ProgramOnX<::testing::TestWithParam<DriverCase>> {};

TEST_P(NoGlContext, TheWindowOpensTheMessageNamesTheDriversReasonAndACloseEndsWithZero) {
  Connect();
  if (HasFatalFailure()) return;
  const fs::path work = fs::path(HILLMESH_TEST_WORK_DIR) / "no_gl_context" / GetParam().Name;
  fs::remove_all(work);
  fs::create_directories(work / "empty");
  std::string setting = GetParam().Setting;
  if (setting.back() == '=') {
    if (DriversLinkedIntoTheLibrary()) {
      GTEST_SKIP() << "this Mesa links its drivers into libgallium: no driver folder to empty";
    }
    setting += (work / "empty").string();
  }
  std::vector<std::string> environment = CurrentEnvironment();
  environment.push_back(setting);
  const fs::path errors = work / "stderr.txt";
  StartProgram(fs::path(HILLMESH_BIN_DIR) / "hillmesh-d3", environment, errors);
  if (HasFatalFailure()) return;
  x11probe::XWindow box = 0;
  WaitForStartUpMessage(box, errors);
  if (HasFatalFailure()) return;
  EXPECT_EQ(x11probe::TransientFor(display_.get(), box), window_);
  std::string error;
  (void)x11probe::SaveScreenshot(display_.get(), 0, (work / "screen.png").string(), error);

  // What the box says, as standard error has it: D3DERR_NOTAVAILABLE and the driver's own
  // answer, the X error of the context request.
  const std::string said = ReadWholeFile(errors);
  EXPECT_NE(said.find("Unable to update geometry to level: 0"), std::string::npos) << said;
  EXPECT_NE(said.find("[-2005530518] no OpenGL context: "), std::string::npos) << said;
  EXPECT_NE(said.find("BadValue"), std::string::npos) << said;
  EXPECT_NE(said.find("X_GLXCreateContext"), std::string::npos) << said;
  EXPECT_EQ(said.find("X Error of failed request"), std::string::npos) << said;

  ASSERT_TRUE(x11probe::FocusWindow(display_.get(), box));
  Tap(XK_Return);
  ASSERT_TRUE(x11probe::WaitForWindowGone(display_.get(), box));
  EXPECT_TRUE(x11probe::IsOnScreen(display_.get(), window_));
  EXPECT_FALSE(program_->Exited(0ms));
  x11probe::RequestClose(display_.get(), window_);
  ASSERT_TRUE(program_->Exited(10s));
  EXPECT_EQ(program_->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, NoGlContext,
    ::testing::Values(DriverCase{"EmptyDriverFolder", "LIBGL_DRIVERS_PATH="},
                      DriverCase{"UnknownDriverName", "GALLIUM_DRIVER=no-such-driver"},
                      DriverCase{"IndirectRendering", "LIBGL_ALWAYS_INDIRECT=1"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace hillmesh

// The real programs under the X server with its window manager: the window and its caption,
// the overlay, wireframe and solid drawing, the texture switch with a good texture.bmp and
// each kind of bad one (and what standard error says of it), pause, the level keys, the
// progress caption, the close button, and what happens with no display at all. Screenshots
// go to the build tree for a look.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/overlay_pixels.h"
#include "support/program_facts.h"
#include "support/program_on_x.h"
#include "support/rgb_image.h"
#include "support/spawned_program.h"
#include "support/surface_pixels.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Environment(bool withDisplay) {
  std::vector<std::string> out;
  for (std::string& entry : CurrentEnvironment()) {
    if (!withDisplay &&
        (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
         entry.rfind("SDL_VIDEODRIVER=", 0) == 0)) {
      continue;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

// A folder of its own for one test, with a copy of the program and, if wanted, a texture:
// the real one or the bytes given, then cut or extended (with a hole) to `resizeTo` bytes.
fs::path ProgramCopy(const std::string& test, const std::string& program,
                     const std::optional<std::string>& textureBytes, bool realTexture,
                     std::uintmax_t resizeTo = 0) {
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / test;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path bin(HILLMESH_BIN_DIR);
  fs::copy_file(bin / program, folder / program);
  if (realTexture) fs::copy_file(bin / "texture.bmp", folder / "texture.bmp");
  if (textureBytes) {
    std::ofstream(folder / "texture.bmp", std::ios::binary) << *textureBytes;
  }
  if (resizeTo != 0) fs::resize_file(folder / "texture.bmp", resizeTo);
  return folder / program;
}

class Viewer : public ProgramOnX<> {
 protected:
  void SetUp() override { Connect(); }

  // Starts `path` and waits for its window with `caption`.
  void Start(const fs::path& path, std::string_view caption = facts::Caption) {
    ASSERT_NO_FATAL_FAILURE(
        StartProgram(path, Environment(true), path.parent_path() / "stderr.txt", caption));
    ASSERT_TRUE(x11probe::FocusWindow(display_.get(), window_));
    ASSERT_NO_FATAL_FAILURE(WaitForOverlay());
  }

  void Save(const RgbImage&, const std::string& name) {
    std::string error;
    const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "screens";
    fs::create_directories(folder);
    x11probe::SaveScreenshot(display_.get(), window_, (folder / (name + ".png")).string(), error);
  }

  // Waits until two captures a little apart agree below the overlay (the picture is still).
  // The picture once two captures 150 ms apart agree; a picture still changing at the deadline
  // fails the test with how much it changed, and is saved for a look.
  RgbImage Settled() {
    RgbImage last = Capture();
    const auto deadline = Clock::now() + 10s;
    int changed = -1;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(150ms);
      RgbImage next = Capture();
      changed = DifferingBelowOverlay(last, next);
      if (changed == 0) return next;
      last = std::move(next);
    }
    Save(last, "unsettled");
    ADD_FAILURE() << "the picture had not settled after 10 s: " << changed
                  << " pixels changed between the last two captures (saved as unsettled)";
    return last;
  }

  // That the keys sent so far left the picture as `before`, seen only once the program has
  // shown it drew frames after them: a level up must change the picture and the level down
  // after it bring back exactly `before`. Keys are handled in order, so a change made by an
  // earlier key would still show after the round trip.
  void ExpectUnchangedOnceFramesShow(const RgbImage& before, const std::string& name) {
    Tap(XK_KP_Add);
    ASSERT_TRUE(WaitFor([&](const RgbImage& image) {
      return DifferingBelowOverlay(image, before) > 100;
    })) << "no frame after the keys showed the level up";
    Tap(XK_KP_Subtract);
    const bool same =
        WaitFor([&](const RgbImage& image) { return DifferingBelowOverlay(image, before) == 0; });
    if (!same) Save(Capture(), name + "_changed");
    EXPECT_TRUE(same) << "the picture after the keys is not the one before them ("
                      << DifferingBelowOverlay(Capture(), before) << " pixels differ)";
  }
};

fs::path Built(const std::string& program) { return fs::path(HILLMESH_BIN_DIR) / program; }

TEST_F(Viewer, WindowOverlayAndWireframe) {
  Start(Built("hillmesh-d3"));
  const x11probe::ScreenRect inner = x11probe::InnerRect(display_.get(), window_);
  EXPECT_EQ(inner.Width, 400);
  EXPECT_EQ(inner.Height, 300);
  const RgbImage image = Capture();
  Save(image, "d3_wireframe");
  EXPECT_GT(FirstLineAmber(image), 30);
  // Wireframe: white lines over black, most of the area stays black.
  EXPECT_GT(WhitePixels(image), 100);
  EXPECT_LT(LitPixels(image), image.Width * (image.Height - 80) / 4);
}

TEST_F(Viewer, SolidThenWireframeAgain) {
  Start(Built("hillmesh-d3"));
  Tap(XK_p);
  const RgbImage wire = Settled();
  const int wireLit = LitPixels(wire);
  Tap(XK_s);
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) { return LitPixels(image) > 3 * wireLit; }));
  const RgbImage solid = Settled();
  Save(solid, "d3_solid");
  // Lit, not flat white: the darker ambient leaves shading.
  EXPECT_LT(WhitePixels(solid), LitPixels(solid) / 2);
  Tap(XK_w);
  ASSERT_TRUE(
      WaitFor([&](const RgbImage& image) { return DifferingBelowOverlay(image, wire) == 0; }));
}

struct TextureCase {
  const char* Name;
  bool RealTexture;
  std::optional<std::string> Bytes;
  std::uintmax_t ResizeTo;  // bytes; 0 leaves the file as written
  const char* Reason;       // on standard error; nullptr for a texture that is used
};

void PrintTo(const TextureCase& c, std::ostream* os) { *os << c.Name; }

class TextureSwitch : public Viewer, public ::testing::WithParamInterface<TextureCase> {};

// A good texture changes the surface and nothing is said; a bad one leaves the surface as it
// was, the program running, and one line on standard error that names the file and the reason.
TEST_P(TextureSwitch, ChangesTheSurfaceOnlyWithAGoodTexture) {
  const TextureCase& c = GetParam();
  const fs::path program = ProgramCopy(std::string("texture_") + c.Name, "hillmesh-d3", c.Bytes,
                                       c.RealTexture, c.ResizeTo);
  Start(program);
  Tap(XK_p);
  Tap(XK_s);
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) { return LitPixels(image) > 10000; }));
  const RgbImage before = Settled();
  Tap(XK_t);
  if (c.Reason == nullptr) {
    const bool green = WaitFor([&](const RgbImage& image) { return GreenishPixels(image) > 500; });
    Save(Settled(), std::string("d3_textured_") + c.Name);
    EXPECT_TRUE(green);
    EXPECT_EQ(GreenishPixels(before), 0);
  } else {
    ExpectUnchangedOnceFramesShow(before, std::string("d3_textured_") + c.Name);
    ASSERT_FALSE(program_->Exited(0ms)) << "the program ended";
  }
  // Written during start-up, before the first frame.
  const std::string errors = ReadWholeFile(program.parent_path() / "stderr.txt");
  if (c.Reason == nullptr) {
    EXPECT_EQ(errors, "");
  } else {
    const fs::path texture = fs::canonical(program.parent_path()) / "texture.bmp";
    EXPECT_EQ(errors,
              "hillmesh: " + texture.string() + ": " + c.Reason + "; running without a texture\n");
  }
}

constexpr std::uintmax_t MiB = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Files, TextureSwitch,
    ::testing::Values(
        TextureCase{"good", true, std::nullopt, 0, nullptr},
        TextureCase{"missing", false, std::nullopt, 0, "file not found"},
        TextureCase{"empty", false, std::string(), 0, "file is empty"},
        TextureCase{"truncated", true, std::nullopt, 4096, "truncated pixel data"},
        TextureCase{"malformed", false,
                    std::string("BM\x10\x00\x00\x00"
                                "garbage",
                                13),
                    0, "truncated header"},
        // One byte over the reader's 64 MiB, a hole in the file rather than written bytes.
        TextureCase{"too_large", false, std::string("BM"), 64 * MiB + 1,
                    "file too large (67108865 bytes, at most 67108864)"},
        TextureCase{"not_bmp", false, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0,
                    "not a BMP file (no 'BM' signature)"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Viewer, PauseFreezesThePicture) {
  Start(Built("hillmesh-d3"));
  // Spinning: the picture changes.
  const RgbImage first = Capture();
  ASSERT_TRUE(
      WaitFor([&](const RgbImage& image) { return DifferingBelowOverlay(image, first) > 50; }));
  Tap(XK_p);
  const RgbImage frozen = Settled();
  ExpectUnchangedOnceFramesShow(frozen, "d3_paused");
}

TEST_F(Viewer, NumpadPlusAndMinusChangeTheMeshMainKeyboardOnesDoNot) {
  Start(Built("hillmesh-d3"));
  Tap(XK_p);
  const RgbImage level0 = Settled();
  Tap(XK_plus);
  Tap(XK_minus);
  ExpectUnchangedOnceFramesShow(level0, "d3_main_plus_minus");
  Tap(XK_KP_Add);
  ASSERT_TRUE(WaitFor([&](const RgbImage& image) {
    return DifferingBelowOverlay(image, level0) > 100 && WhitePixels(image) > WhitePixels(level0);
  }));
  Save(Settled(), "d3_level1");
  Tap(XK_KP_Subtract);
  const bool back =
      WaitFor([&](const RgbImage& image) { return DifferingBelowOverlay(image, level0) == 0; });
  if (!back) Save(Capture(), "d3_level0_again");
  EXPECT_TRUE(back);
}

struct ProgramCase {
  const char* Program;
  const char* Caption;  // after start-up
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.Program; }

class EveryProgram : public Viewer, public ::testing::WithParamInterface<ProgramCase> {};

// The progress builds keep their last progress caption; the others never change theirs.
TEST_P(EveryProgram, StartsWithItsCaptionOverlayAndSize) {
  Start(Built(GetParam().Program), GetParam().Caption);
  const x11probe::ScreenRect inner = x11probe::InnerRect(display_.get(), window_);
  EXPECT_EQ(inner.Width, 400);
  EXPECT_EQ(inner.Height, 300);
  const RgbImage image = Capture();
  EXPECT_GT(WhitePixels(image), 100);
  Save(image, std::string(GetParam().Program) + "_start");
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram,
                         ::testing::Values(ProgramCase{"hillmesh-d2", facts::Caption},
                                           ProgramCase{"hillmesh-d3", facts::Caption},
                                           ProgramCase{"hillmesh-d4", facts::Caption},
                                           ProgramCase{"hillmesh-d5", facts::Caption},
                                           ProgramCase{"hillmesh-d10", facts::Caption},
                                           ProgramCase{"hillmesh-d20", "100% complete"},
                                           ProgramCase{"hillmesh-d50", "100% complete"}),
                         [](const auto& info) {
                           std::string name = info.param.Program;
                           return name.substr(name.find('-') + 1);
                         });

// The value of `key` in the [Desktop Entry] group of a desktop entry's text; empty if none.
std::string DesktopEntryValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  bool inMainGroup = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '[') inMainGroup = line == "[Desktop Entry]";
    if (inMainGroup && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

// Docks and task switchers match a window to its menu entry by the window's class: the
// entry's id (its file name) or the entry's StartupWMClass. Any of the programs, since all are
// started from the one entry. Its icon comes in the sizes they pick from, drawn from the
// artwork: the pixels below are worked from hillmesh.svg at 128 pixels (one unit a pixel).
TEST_F(Viewer, TheDesktopMatchesTheWindowToItsEntryAndShowsItsIcon) {
  Start(Built("hillmesh-d5"));
  const fs::path entry(HILLMESH_DESKTOP_ENTRY);
  const std::string id = entry.stem().string();
  ASSERT_EQ(entry.extension(), ".desktop");
  const x11probe::ClassHint hint = x11probe::WindowClass(display_.get(), window_);
  EXPECT_EQ(hint.Class, id);
  EXPECT_EQ(hint.Instance, id);
  EXPECT_EQ(DesktopEntryValue(ReadWholeFile(entry), "StartupWMClass"), hint.Class);

  const std::vector<x11probe::IconImage> icons = x11probe::WindowIcons(display_.get(), window_);
  std::vector<int> sides;
  for (const x11probe::IconImage& icon : icons) {
    EXPECT_EQ(icon.Width, icon.Height);
    sides.push_back(icon.Width);
  }
  EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 128}));
  ASSERT_EQ(icons.size(), 6u);
  const x11probe::IconImage& large = icons.back();
  struct Probe {
    int X, Y;
    std::uint32_t Argb;
    const char* What;
  };
  for (const Probe& p : {Probe{1, 1, 0x00000000, "outside the rounded square"},
                         Probe{8, 8, 0x00000000, "cut off by the corner's 18-unit radius"},
                         Probe{64, 10, 0xFF101010, "the square's dark fill"},
                         Probe{29, 22, 0xFFFFCC00, "the first amber line, 4.5 units wide"},
                         Probe{62, 71, 0xFFFFFFFF, "the mesh's corner at (62.6, 71.5)"}}) {
    EXPECT_EQ(large.At(p.X, p.Y), p.Argb) << p.What << " at " << p.X << ", " << p.Y;
  }
  const x11probe::IconImage& small = icons.front();
  EXPECT_EQ(small.At(0, 0), 0x00000000u);
  EXPECT_EQ(small.At(8, 2), 0xFF101010u) << "units 64 to 72 across, 16 to 24 down";
}

TEST_F(Viewer, CloseButtonEndsTheProgramWithStatusZero) {
  Start(Built("hillmesh-d3"));
  x11probe::RequestClose(display_.get(), window_);
  ASSERT_TRUE(program_->Exited(2s));
  EXPECT_EQ(program_->ExitCode(), 0);
}

struct AnswerCase {
  const char* Name;
  std::vector<std::string> Arguments;
  std::vector<std::string> Parts;  // each in standard output
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.Name; }

class CommandLineAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Answered on standard output with status 0, without a display; nothing on standard error.
TEST_P(CommandLineAnswer, NeedsNoDisplay) {
  const AnswerCase& c = GetParam();
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / (std::string("answer_") + c.Name);
  fs::create_directories(folder);
  SpawnedProgram program(Built("hillmesh-d3"), c.Arguments, Environment(false),
                         folder / "stderr.txt", folder / "stdout.txt");
  ASSERT_TRUE(program.Exited(10s));
  EXPECT_EQ(program.ExitCode(), 0);
  const std::string output = ReadWholeFile(folder / "stdout.txt");
  for (const std::string& part : c.Parts) {
    EXPECT_NE(output.find(part), std::string::npos) << part << "\nin\n" << output;
  }
  EXPECT_EQ(ReadWholeFile(folder / "stderr.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineAnswer,
    ::testing::Values(
        AnswerCase{"help",
                   {"--help"},
                   {"Usage: hillmesh-d3 ", "pause or resume the spin",
                    "  " + (fs::canonical(HILLMESH_BIN_DIR) / "texture.bmp").string() + "\n",
                    "man hillmesh-d3"}},
        AnswerCase{"version", {"--lod=5", "--version"}, {"hillmesh-d3 " HILLMESH_VERSION "\n"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLineAnswer, VersionIsExactlyOneLine) {
  const fs::path folder = fs::path(HILLMESH_TEST_WORK_DIR) / "answer_exact";
  fs::create_directories(folder);
  SpawnedProgram program(Built("hillmesh-d50"), {"--version"}, Environment(false), {},
                         folder / "stdout.txt");
  ASSERT_TRUE(program.Exited(10s));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(ReadWholeFile(folder / "stdout.txt"), "hillmesh-d50 " HILLMESH_VERSION "\n");
}

// An answer that cannot be written is not a success.
TEST(CommandLineAnswer, AFullOutputIsAFailure) {
  SpawnedProgram program(Built("hillmesh-d3"), {"--help"}, Environment(false), "/dev/null",
                         "/dev/full");
  ASSERT_TRUE(program.Exited(10s));
  EXPECT_EQ(program.ExitCode(), 1);
}

// The software rasteriser's threads of a running program, by their names.
int RasteriserThreads(pid_t pid) {
  int count = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name.rfind("llvmpipe-", 0) == 0 ? 1 : 0;
  }
  return count;
}

// The rasteriser draws with four threads (fewer on a machine with fewer processors) unless the
// user has set the number, lower or higher, which wins.
TEST_F(Viewer, TheRasteriserKeepsToAFewThreadsUnlessTheUserSetsTheNumber) {
  const unsigned processors = std::thread::hardware_concurrency();
  const int fewest = processors == 0 ? 4 : static_cast<int>(std::min(processors, 4u));
  struct Case {
    const char* Setting;  // nullptr: none
    int Threads;
  };
  for (const Case& c : {Case{nullptr, fewest}, Case{"2", 2}, Case{"6", 6}}) {
    SCOPED_TRACE(c.Setting != nullptr ? c.Setting : "not set");
    std::vector<std::string> environment;
    for (std::string& entry : Environment(true)) {
      if (entry.rfind("LP_NUM_THREADS=", 0) != 0) environment.push_back(std::move(entry));
    }
    if (c.Setting != nullptr) environment.push_back(std::string("LP_NUM_THREADS=") + c.Setting);
    const fs::path path = Built("hillmesh-d3");
    ASSERT_NO_FATAL_FAILURE(
        StartProgram(path, environment, fs::path(HILLMESH_TEST_WORK_DIR) / "threads_stderr.txt"));
    ASSERT_NO_FATAL_FAILURE(WaitForOverlay());
    EXPECT_EQ(RasteriserThreads(program_->Pid()), c.Threads);
    program_.reset();
  }
}

// Other arguments are ignored: the viewer runs as without them.
TEST_F(Viewer, OtherArgumentsAreIgnored) {
  const fs::path path = Built("hillmesh-d3");
  program_.emplace(path, std::vector<std::string>{"--bogus", "x", "--", "--help"},
                   Environment(true), fs::path(HILLMESH_TEST_WORK_DIR) / "ignored_stderr.txt",
                   std::string());
  window_ = x11probe::FindWindowByPid(display_.get(), program_->Pid());
  ASSERT_NE(window_, 0u);
  ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), window_));
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return FirstLineAmber(image) > 10; }));
}

// A Wayland session whose compositor does not answer, with an X server beside it: the window
// opens on X11, and one line on standard error says why it is not on Wayland.
TEST_F(Viewer, WithoutItsCompositorAWaylandSessionGoesOnToItsXServer) {
  // A runtime folder as a session has one, without the compositor's socket in it.
  const fs::path runtime = fs::path(HILLMESH_TEST_WORK_DIR) / "no_compositor_runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  std::vector<std::string> environment;
  for (std::string& entry : Environment(true))
    if (entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) environment.push_back(std::move(entry));
  environment.emplace_back("XDG_RUNTIME_DIR=" + runtime.string());
  environment.emplace_back("WAYLAND_DISPLAY=hillmesh-no-such-compositor");
  const fs::path errors = fs::path(HILLMESH_TEST_WORK_DIR) / "no_compositor_stderr.txt";
  program_.emplace(Built("hillmesh-d3"), environment, errors);
  window_ = x11probe::FindWindowByPid(display_.get(), program_->Pid());
  ASSERT_NE(window_, 0u) << "no window on the X server";
  ASSERT_TRUE(x11probe::WaitForOnScreen(display_.get(), window_));
  EXPECT_TRUE(WaitFor([&](const RgbImage& image) { return FirstLineAmber(image) > 10; }));
  const std::string said = ReadWholeFile(errors);
  const std::string start =
      "hillmesh: no connection to the Wayland compositor hillmesh-no-such-compositor (";
  const std::string end =
      std::string("); the window opens on the X display ") + std::getenv("DISPLAY") + " instead\n";
  EXPECT_EQ(said.rfind(start, 0), 0u) << said;
  EXPECT_TRUE(said.size() > end.size() &&
              said.compare(said.size() - end.size(), end.size(), end) == 0)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(NoDisplay, TellsWhyAndExitsWithOne) {
  const fs::path errors = fs::path(HILLMESH_TEST_WORK_DIR) / "no_display_stderr.txt";
  fs::create_directories(errors.parent_path());
  SpawnedProgram program(Built("hillmesh-d3"), Environment(false), errors);
  ASSERT_TRUE(program.Exited(10s));
  EXPECT_EQ(program.ExitCode(), 1);
  EXPECT_EQ(ReadWholeFile(errors),
            "hillmesh: cannot open a window: no display: neither WAYLAND_DISPLAY nor DISPLAY is "
            "set\n");
}

}  // namespace

}  // namespace hillmesh

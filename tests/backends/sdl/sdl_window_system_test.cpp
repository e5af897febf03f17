// The SDL2 window-system services on a real X server with a window manager: the main window
// as the window manager sees it, keys sent through XTest, close requests, captions and
// message boxes. SDL is included to push events and to watch for key auto-repeat.
#include "backends/sdl/sdl_window_system.h"

#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
// After the test framework: the X headers' macros (None, Bool) would rename its identifiers.
#include <SDL_syswm.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_window_on_x.h"
#include "support/program_facts.h"
#include "support/x11_window_probe.h"

namespace hillmesh {

namespace {

using namespace x11probe;
using Clock = std::chrono::steady_clock;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct KeySeen {
  int Code;
  int Shift;
};

class SdlWindowSystemTest : public SdlWindowOnX {
 protected:
  void SetUp() override {
    Open();
    if (HasFatalFailure()) return;
    const auto onKey = [this](std::int16_t code, std::int16_t shift) {
      keys.push_back({code, shift});
    };
    const auto onUnload = [this] {
      ++unloads;
      unloadSawWindowOpen = ws->IsWindowOpen();
    };
    ws->SetHandlers({onKey, onUnload, {}});
  }

  // Runs the program's way of taking events (input test, then processing) until `done`.
  bool ProcessUntil(const std::function<bool()>& done, Millis timeout = Millis(5000)) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      if (ws->GetInputState() != 0) ws->ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::vector<KeySeen> keys;
  int unloads = 0;
  bool unloadSawWindowOpen = false;
};

TEST_F(SdlWindowSystemTest, MainWindowIsACentredFixedBlackWindowThatHasTheKeyboard) {
  ShowAndFind();
  EXPECT_EQ(Caption(probe.get(), window), facts::Caption);
  const ScreenRect inner = InnerRect(probe.get(), window);
  EXPECT_EQ(inner.Width, 400);  // 6000 x 4500 twips at the server's 96 dpi
  EXPECT_EQ(inner.Height, 300);
  EXPECT_EQ(ws->InnerSize().Width, 400);
  EXPECT_EQ(ws->InnerSize().Height, 300);

  const ScreenRect screen = ScreenSize(probe.get());
  const ScreenRect frame = FrameRect(probe.get(), window);
  EXPECT_GT(frame.Height, inner.Height) << "a title bar";
  // Centred: the frame's centre within the frame's own border sizes of the screen's.
  const int slack = frame.Height - inner.Height;
  EXPECT_NEAR(frame.X + frame.Width / 2.0, screen.Width / 2.0, slack);
  EXPECT_NEAR(frame.Y + frame.Height / 2.0, screen.Height / 2.0, slack);

  EXPECT_TRUE(NormalHints(probe.get(), window).FixedSize());
  const auto actions = AllowedActions(probe.get(), window);
  // Minimise is not here: openbox deliberately keeps it for every top-level window, whatever
  // the window asks for; nor is full screen, which it keeps for every normal window (through
  // its window menu and keys, not the title bar).
  for (const char* forbidden :
       {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    EXPECT_FALSE(Contains(actions, forbidden)) << forbidden;
  }
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
  EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_MOVE"));
  // A normal window, which every window manager gives the keyboard (weston's never gives it
  // to a utility window), kept off the taskbar, with the Motif hints for a move and a close
  // function only and a border, title and window menu.
  EXPECT_EQ(WindowTypes(probe.get(), window),
            std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
  EXPECT_TRUE(Contains(WindowStates(probe.get(), window), "_NET_WM_STATE_SKIP_TASKBAR"));
  const std::vector<unsigned long> motif = MotifHints(probe.get(), window);
  ASSERT_EQ(motif.size(), 5u);
  EXPECT_EQ(motif[0], 1u | 2u);        // functions and decorations given
  EXPECT_EQ(motif[1], 4u | 32u);       // move, close
  EXPECT_EQ(motif[2], 2u | 8u | 16u);  // border, title, menu
  // Shown, it has the keyboard without anyone focusing it.
  EXPECT_TRUE(WaitForFocus(probe.get(), window));

  // Black before any device exists, corners and centre.
  const RgbImage image = CaptureWindow(probe.get(), window);
  ASSERT_EQ(image.Width, 400);
  ASSERT_EQ(image.Height, 300);
  for (auto [x, y] : {std::pair{0, 0}, {399, 0}, {0, 299}, {399, 299}, {200, 150}}) {
    EXPECT_TRUE(NearColour(image.At(x, y), 0x000000, 0)) << x << "," << y;
  }
  std::string error;
  EXPECT_TRUE(SaveScreenshot(probe.get(), 0, ::testing::TempDir() + "sdl_main_window.png", error))
      << error;
}

// The frame counter's first refresh is measured against tick 0, so the counter must run from
// the system's start on the monotonic clock, not from the program's: a reading taken between
// two readings of that clock lies between them, to the millisecond.
TEST_F(SdlWindowSystemTest, TicksCountFromTheSystemStart) {
  const auto monotonicMs = [] {
    timespec now{};
    EXPECT_EQ(clock_gettime(CLOCK_MONOTONIC, &now), 0);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000U +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000U);
  };
  const std::uint32_t before = monotonicMs();
  const auto ticks = static_cast<std::uint32_t>(ws->GetTickCount());
  const std::uint32_t after = monotonicMs();
  // Differences in 32 bits, so that a wrap between the readings changes nothing.
  EXPECT_LE(ticks - before, after - before)
      << "ticks " << ticks << ", clock " << before << ".." << after;
}

TEST_F(SdlWindowSystemTest, AKeyArrivesOnceOnReleaseWithItsCode) {
  ShowAndFind();
  // Shown, the window has the keyboard without anyone clicking it.
  ASSERT_TRUE(WaitForFocus(probe.get(), window));
  ASSERT_TRUE(KeyDown(probe.get(), XK_p));
  // The press is input, but it reaches no handler.
  ASSERT_TRUE(ProcessUntil([&] {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
  }));
  EXPECT_NE(ws->GetInputState(), 0);
  ws->ProcessPendingEvents();
  EXPECT_TRUE(keys.empty());
  ASSERT_TRUE(KeyUp(probe.get(), XK_p));
  ASSERT_TRUE(ProcessUntil([&] { return !keys.empty(); }));
  EXPECT_EQ(keys[0].Code, 80);
  EXPECT_EQ(keys[0].Shift, 0);
  ws->ProcessPendingEvents();
  EXPECT_EQ(keys.size(), 1u);
}

// A key released while an update runs reaches the handler through the update's event passes
// alone, with no input check: from the display's connection, and from what another call had
// already read off it into the client's queue.
class KeyDuringAnUpdateTest : public SdlWindowSystemTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(KeyDuringAnUpdateTest, EventPassesAloneDispatchIt) {
  const bool readAlready = GetParam();
  ShowAndFind();
  ASSERT_TRUE(WaitForFocus(probe.get(), window));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(ws->SdlWindow(), &info)) << SDL_GetError();
  Display* display = info.info.x11.display;
  ASSERT_TRUE(KeyDown(probe.get(), XK_t));
  ASSERT_TRUE(KeyUp(probe.get(), XK_t));
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  if (readAlready) {
    // Looks through the client's queue, reading what waits, and takes nothing off it.
    const auto seesRelease = [](Display*, XEvent* event, XPointer seen) -> Bool {
      if (event->type == KeyRelease) *reinterpret_cast<bool*>(seen) = true;
      return False;
    };
    bool seen = false;
    XEvent unused;
    while (!seen && Clock::now() < deadline) {
      (void)XCheckIfEvent(display, &unused, seesRelease, reinterpret_cast<XPointer>(&seen));
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(seen);
    ws->ProcessPendingEvents();
    ws->ProcessPendingEvents();  // the press, then the release, may each need a pass
  } else {
    while (keys.empty() && Clock::now() < deadline) {
      ws->ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Code, 84);
}

INSTANTIATE_TEST_SUITE_P(Sources, KeyDuringAnUpdateTest, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "ReadIntoTheQueue" : "OnTheConnection");
                         });

// Keys as the program sees them, among them the two pairs of plus and minus.
struct SentKey {
  XKeySym Sym;
  int Code;
  int Shift;
};

TEST_F(SdlWindowSystemTest, KeysMapToTheirCodesWithTheModifierState) {
  ShowAndFind();
  ASSERT_TRUE(FocusWindow(probe.get(), window));
  // Plus on the main keyboard is Shift and =, so its release comes with Shift held; Shift
  // itself has no code and is dropped.
  const std::vector<SentKey> sent = {{XK_KP_Add, 107, 0}, {XK_KP_Subtract, 109, 0},
                                     {XK_equal, 187, 0},  {XK_minus, 189, 0},
                                     {XK_t, 84, 0},       {XK_7, 55, 0},
                                     {XK_plus, 187, 1}};
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // One key at a time, as a person types: a release followed within 2 ms by a press of the
    // same key is taken for auto-repeat.
    ASSERT_TRUE(TapKey(probe.get(), sent[i].Sym));
    ASSERT_TRUE(ProcessUntil([&] { return keys.size() > i; })) << "key " << i;
    EXPECT_EQ(keys[i].Code, sent[i].Code) << "key " << i;
    EXPECT_EQ(keys[i].Shift, sent[i].Shift) << "key " << i;
  }
  ws->ProcessPendingEvents();
  EXPECT_EQ(keys.size(), sent.size());
}

TEST_F(SdlWindowSystemTest, AHeldKeyGivesOneReleaseDespiteAutoRepeat) {
  ShowAndFind();
  ASSERT_TRUE(FocusWindow(probe.get(), window));
  SetAutoRepeat(probe.get(), true);
  ASSERT_TRUE(KeyDown(probe.get(), XK_w));
  // Hold until the server has repeated the key at least twice.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int repeats = 0;
  while (repeats < 2) {
    ASSERT_LT(Clock::now(), deadline) << "the key never repeated";
    SDL_PumpEvents();
    SDL_Event events[256];
    const int n = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    repeats = static_cast<int>(std::count_if(events, events + std::max(n, 0),
                                             [](const SDL_Event& e) { return e.key.repeat; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ws->ProcessPendingEvents();
  EXPECT_TRUE(keys.empty()) << "a repeat reached the handler as a release";
  ASSERT_TRUE(KeyUp(probe.get(), XK_w));
  ASSERT_TRUE(ProcessUntil([&] { return !keys.empty(); }));
  ws->ProcessPendingEvents();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].Code, 87);
}

TEST_F(SdlWindowSystemTest, CloseThroughTheWindowManagerIsInputThenQueryUnloadAndHides) {
  ShowAndFind();
  const std::int32_t before = ws->GetTickCount();
  RequestClose(probe.get(), window);
  ASSERT_TRUE(ProcessUntil([&] { return unloads > 0; }));
  EXPECT_EQ(unloads, 1);
  EXPECT_TRUE(unloadSawWindowOpen);
  EXPECT_FALSE(ws->IsWindowOpen());
  EXPECT_TRUE(WaitForWindowGone(probe.get(), window));
  // The quit that follows the last window's close is the same request: no second call.
  ws->ProcessPendingEvents();
  EXPECT_EQ(unloads, 1);
  EXPECT_EQ(ws->GetInputState(), 0);
  EXPECT_GE(ws->GetTickCount() - before, 0);
}

// Pushed events: which count as waiting input, and which reach QueryUnload.
struct PushedCase {
  const char* Name;
  std::uint32_t Type;
  std::uint8_t WindowEvent;
  bool Pending;
  int Unloads;
};

class PushedEventTest : public SdlWindowSystemTest,
                        public ::testing::WithParamInterface<PushedCase> {};

TEST_P(PushedEventTest, CountsAsInputAndDispatches) {
  const PushedCase& c = GetParam();
  ws->ProcessPendingEvents();
  ASSERT_EQ(ws->GetInputState(), 0);
  SDL_Event event{};
  event.type = c.Type;
  if (c.Type == SDL_WINDOWEVENT) {
    event.window.windowID = SDL_GetWindowID(ws->SdlWindow());
    event.window.event = c.WindowEvent;
  }
  if (c.Type == SDL_MOUSEBUTTONDOWN) event.button.button = SDL_BUTTON_LEFT;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  EXPECT_EQ(ws->GetInputState() != 0, c.Pending);
  ws->ProcessPendingEvents();
  EXPECT_EQ(unloads, c.Unloads);
  EXPECT_EQ(ws->IsWindowOpen(), c.Unloads == 0);
  EXPECT_TRUE(keys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Events, PushedEventTest,
    ::testing::Values(PushedCase{"WindowClose", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true, 1},
                      PushedCase{"Quit", SDL_QUIT, 0, true, 1},
                      PushedCase{"MouseButton", SDL_MOUSEBUTTONDOWN, 0, true, 0},
                      PushedCase{"Repaint", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, false, 0},
                      PushedCase{"MouseMotion", SDL_MOUSEMOTION, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SdlWindowSystemTest, CaptionIsReadBackFromTheWindowManager) {
  ShowAndFind();
  const std::string caption = "66.6667% complete \xE2\x9C\x93";  // UTF-8 passes through
  ASSERT_TRUE(ws->SetCaption(caption).Succeeded());
  (void)ws->GetInputState();  // the run loop's next input check: a title goes at a quiet moment
  EXPECT_TRUE(WaitForCaption(probe.get(), window, caption)) << Caption(probe.get(), window);
}

// After an update, as the progress builds make it: a caption after every row, each followed by
// an event pass. Titles go at most once a frame, so the last row's caption goes when the
// program is next quiet: at the run loop's input check, or at an event pass that no caption
// came before. The window's title, the window manager's and the legacy WM_NAME then have it.
struct QuietMoment {
  const char* Name;
  void (*Take)(SdlWindowSystem& ws);
};

class CaptionAfterAnUpdateTest : public SdlWindowSystemTest,
                                 public ::testing::WithParamInterface<QuietMoment> {};

TEST_P(CaptionAfterAnUpdateTest, TheWindowManagerShowsTheLastRowsCaption) {
  ShowAndFind();
  for (int row = 0; row < 100; ++row) {
    ASSERT_TRUE(ws->SetCaption(std::to_string(row) + "% complete").Succeeded());
    ws->ProcessPendingEvents();
  }
  ASSERT_TRUE(ws->SetCaption("100% complete").Succeeded());
  ws->ProcessPendingEvents();

  GetParam().Take(*ws);
  EXPECT_TRUE(WaitForCaption(probe.get(), window, "100% complete")) << Caption(probe.get(), window);
  EXPECT_TRUE(WaitForCaption(probe.get(), window, "100% complete", DefaultTimeout,
                             CaptionSource::WindowManager))
      << Caption(probe.get(), window, CaptionSource::WindowManager);
  EXPECT_TRUE(
      WaitForCaption(probe.get(), window, "100% complete", DefaultTimeout, CaptionSource::Legacy))
      << Caption(probe.get(), window, CaptionSource::Legacy);
  EXPECT_STREQ(SDL_GetWindowTitle(ws->SdlWindow()), "100% complete");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CaptionAfterAnUpdateTest,
    ::testing::Values(
        QuietMoment{"InputCheck", [](SdlWindowSystem& ws) { (void)ws.GetInputState(); }},
        QuietMoment{"EventPass", [](SdlWindowSystem& ws) { ws.ProcessPendingEvents(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SdlWindowSystemTest, ProgramFolderIsThisProgramsFolder) {
  const std::string folder = ws->ProgramFolder();
  EXPECT_EQ(folder, std::filesystem::canonical("/proc/self/exe").parent_path().string());
  EXPECT_NE(folder.back(), '/');
}

class MessageBoxTest : public SdlWindowSystemTest, public ::testing::WithParamInterface<XKeySym> {};

// A box blocks the thread that shows it, so another program finds and dismisses it (see
// message_box_dismisser.cpp for why not a thread or a fork of this one). Its report comes
// back through a pipe.
struct Dismisser {
  pid_t Pid = -1;
  int Report = -1;
};

Dismisser StartDismisser(XWindow owner, const std::string& title, const char* key,
                         const std::string& file = {}, const std::string& text = {}) {
  int report[2];
  if (pipe(report) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], 1);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  const std::string ownerText = std::to_string(owner);
  std::vector<std::string> args = {HILLMESH_DISMISS_BOX, title, key, ownerText};
  if (!file.empty()) args.insert(args.end(), {file, text});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, HILLMESH_DISMISS_BOX, &actions, nullptr, argv.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return {};
  }
  return {pid, report[0]};
}

std::string FinishDismisser(const Dismisser& d) {
  if (d.Pid < 0) return "the dismisser could not be started";
  std::string failure;
  char buffer[256];
  for (ssize_t n; (n = read(d.Report, buffer, sizeof buffer)) > 0;) {
    failure.append(buffer, static_cast<std::size_t>(n));
  }
  close(d.Report);
  int status = 0;
  if (waitpid(d.Pid, &status, 0) != d.Pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    failure += " (the dismisser did not end with 0)";
  }
  return failure;
}

TEST_P(MessageBoxTest, IsModalAndAKeyDismissesIt) {
  ShowAndFind();
  const std::string title = "Error Report";
  const Dismisser dismisser =
      StartDismisser(window, title, GetParam() == XK_Return ? "return" : "escape");
  const Result shown = ws->ShowMessageBox("First line\rsecond line", MB_ICONERROR, title);
  EXPECT_TRUE(shown.Succeeded()) << shown.Description;
  EXPECT_EQ(FinishDismisser(dismisser), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxTest,
                         ::testing::Values(XKeySym{XK_Return}, XKeySym{XK_Escape}),
                         [](const auto& info) {
                           return std::string(info.param == XK_Return ? "Return" : "Escape");
                         });

// Once the main window has closed (hidden, not yet destroyed) a box has no owner: one owned by
// the hidden window would go unseen with it and wait for an answer no one can give.
TEST_F(SdlWindowSystemTest, ABoxAfterTheWindowClosedIsOnScreenAndOwnedByNoWindow) {
  ShowAndFind();
  RequestClose(probe.get(), window);
  ASSERT_TRUE(ProcessUntil([&] { return unloads > 0; }));
  ASSERT_FALSE(ws->IsWindowOpen());
  const std::string title = "Error Report";
  const Dismisser dismisser = StartDismisser(0, title, "return");
  // A box the dismisser cannot reach is ended by a close signal, as the program's would be.
  std::string failure;
  std::thread watcher([&] {
    failure = FinishDismisser(dismisser);
    if (!failure.empty()) kill(getpid(), SIGTERM);
  });
  const Result shown = ws->ShowMessageBox("Shown after the close", MB_ICONERROR, title);
  watcher.join();
  EXPECT_TRUE(shown.Succeeded()) << shown.Description;
  EXPECT_EQ(failure, "");
}

// Standard error goes to `path` while this lives (the descriptor itself, so that writes that
// bypass the C++ streams are caught).
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) : saved_(dup(2)) {
    std::fflush(stderr);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    close(fd);
  }
  ~StderrToFile() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
  }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

 private:
  int saved_;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SdlWindowSystemTest, AMessageBoxIsOnStandardErrorBeforeItAppears) {
  ShowAndFind();
  const std::string path = ::testing::TempDir() + "sdl_message_box_stderr.txt";
  const std::string title = "Error Report";
  const std::string line =
      "hillmesh: Error Report: Unable to update geometry to level: 7 | [-2147467259] none\n";
  Result shown;
  {
    StderrToFile redirect(path);
    const Dismisser dismisser = StartDismisser(window, title, "return", path, line);
    shown = ws->ShowMessageBox("Unable to update geometry to level: 7\r[-2147467259] none",
                               MB_ICONERROR, title);
    EXPECT_EQ(FinishDismisser(dismisser), "");
  }
  EXPECT_TRUE(shown.Succeeded()) << shown.Description;
  const std::string after = FileText(path);
  EXPECT_EQ(after.find(line), after.rfind(line)) << "written more than once: " << after;
}

}  // namespace

}  // namespace hillmesh

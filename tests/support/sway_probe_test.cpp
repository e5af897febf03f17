// The sway probe and the test keyboard against the sway fixture, with weston's event demo as
// the client (a program of another project, which prints each key it gets): its window in the
// tree with its title, app_id and the whole output as its tiled size; a screenshot of it; a
// float-and-resize command and a refused one; keys by position under two layouts; a close
// request.
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sway_probe.h"
#include "support/wayland_keyboard.h"

extern char** environ;

namespace hillmesh {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// weston-eventdemo, its standard output (one line per event it logs) in `log`.
class EventDemo {
 public:
  explicit EventDemo(const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {"stdbuf", "-oL", "weston-eventdemo", "--log-key", nullptr};
    if (posix_spawnp(&pid_, "stdbuf", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~EventDemo() {
    if (pid_ > 0 && !Exited(0ms)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }
  bool Exited(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return pid_ = -1, true;
      std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

 private:
  pid_t pid_ = -1;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SwayProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    ASSERT_TRUE(keyboard_.Ready()) << keyboard_.Error();
    demo_.emplace(folder_ / (std::string(Name()) + ".log"));
    ASSERT_GT(demo_->Pid(), 0) << "weston-eventdemo did not start";
    const auto window = swayprobe::WaitForWindow(demo_->Pid());
    ASSERT_TRUE(window) << "no window of weston-eventdemo";
    window_ = *window;
  }
  static const char* Name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  const fs::path folder_ = fs::temp_directory_path() / "hillmesh-sway-probe-test";
  WaylandKeyboard keyboard_{"us"};
  std::optional<EventDemo> demo_;
  swayprobe::SwayWindow window_;
};

TEST_F(SwayProbe, FindsTheWindowTiledOverTheOutputAndTakesItsPicture) {
  EXPECT_EQ(window_.Title, "EventDemo");
  EXPECT_EQ(window_.AppId, "org.freedesktop.weston.eventdemo");
  EXPECT_TRUE(window_.Focused);
  EXPECT_FALSE(window_.Floating);
  // The fixture's one output, 1280 x 800, no borders: the only window has all of it.
  EXPECT_EQ(window_.Inner.X, 0);
  EXPECT_EQ(window_.Inner.Y, 0);
  EXPECT_EQ(window_.Inner.Width, 1280);
  EXPECT_EQ(window_.Inner.Height, 800);

  // The client draws only when something happens to it: once it has drawn at the size it was
  // given (two pictures of the whole output agree), a part of the output is the same pixels as
  // that part of the whole.
  std::string error;
  RgbImage whole, part;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    whole = swayprobe::Capture({0, 0, 1280, 800}, error);
    part = swayprobe::Capture({100, 50, 300, 200}, error);
    if (whole.Pixels == swayprobe::Capture({0, 0, 1280, 800}, error).Pixels) break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(whole.Width, 1280) << error;
  ASSERT_EQ(whole.Height, 800);
  ASSERT_EQ(part.Width, 300) << error;
  ASSERT_EQ(part.Height, 200);
  int differing = 0;
  for (int y = 0; y < part.Height; ++y)
    for (int x = 0; x < part.Width; ++x) differing += part.At(x, y) != whole.At(100 + x, 50 + y);
  EXPECT_EQ(differing, 0);
}

TEST_F(SwayProbe, FloatsAndResizesTheWindowAndReportsACommandThatMatchesNothing) {
  ASSERT_TRUE(swayprobe::FloatAtSize(demo_->Pid(), 640, 400))
      << "the window did not become 640 x 400";
  std::string error;
  EXPECT_FALSE(swayprobe::Command("[pid=1] kill", error));
  EXPECT_NE(error.find("[pid=1] kill"), std::string::npos) << error;
}

struct LayoutCase {
  const char* Layout;
  const char* P;  // the keysym name on the key where a US keyboard has P
  int PKeysym;    // its value, as the client logs it
};

TEST_F(SwayProbe, KeysArriveByPositionWithTheLayoutsLetters) {
  const LayoutCase cases[] = {{"us", "p", 0x70}, {"ru", "Cyrillic_ze", 0x6da}};
  for (const LayoutCase& c : cases) {
    WaylandKeyboard keyboard(c.Layout);
    ASSERT_TRUE(keyboard.Ready()) << keyboard.Error();
    EXPECT_EQ(keyboard.KeysymName(KEY_P), c.P);
    ASSERT_TRUE(keyboard.Tap(KEY_P));
    ASSERT_TRUE(keyboard.Tap(KEY_KPPLUS));
  }
  // Pressed and released, in order, each with the layout's keysym; the keypad's plus on both.
  const std::string expected =
      "key key: 25, unicode: 112, state: pressed\n"
      "key key: 25, unicode: 112, state: released\n"
      "key key: 78, unicode: 65451, state: pressed\n"
      "key key: 78, unicode: 65451, state: released\n"
      "key key: 25, unicode: 1754, state: pressed\n"
      "key key: 25, unicode: 1754, state: released\n"
      "key key: 78, unicode: 65451, state: pressed\n"
      "key key: 78, unicode: 65451, state: released\n";
  const fs::path log = folder_ / (std::string(Name()) + ".log");
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    seen.clear();
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("key key:", 0) != 0) continue;
      seen += line.substr(0, line.find(", modifiers")) + "\n";
    }
    if (seen.size() >= expected.size()) break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(SwayProbe, ACloseRequestEndsTheClientAndItsWindowGoes) {
  std::string error;
  ASSERT_TRUE(swayprobe::Command("[pid=" + std::to_string(demo_->Pid()) + "] kill", error))
      << error;
  const long pid = demo_->Pid();
  EXPECT_TRUE(swayprobe::WaitForWindowGone(pid));
  EXPECT_TRUE(demo_->Exited(5s));
}

}  // namespace

}  // namespace hillmesh

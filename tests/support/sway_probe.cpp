/*
 * Finds, resizes and photographs the windows of a process under the sway compositor by running
 * swaymsg and grim as child processes and reading their standard output. Window queries fetch the
 * whole tree afresh and flatten it into a list, in which callers look for a pid. The waits repeat
 * that query every 20 ms until a condition holds or the deadline passes. No state is kept between
 * calls, so a returned window is a snapshot that may already be out of date.
 */
#include "support/sway_probe.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <thread>

extern char** environ;

namespace hillmesh {

namespace swayprobe {

namespace {

using Clock = std::chrono::steady_clock;

// Runs `argv` (found on PATH) with this process's environment; its standard output in
// `output`. The exit status, or -1 when it could not run or was killed.
int Run(const std::vector<std::string>& argv, std::string& output) {
  // Close-on-exec keeps both pipe ends out of the child, apart from the copy that adddup2 makes as
  // its standard output.
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1;
  }
  char buffer[65536];
  ssize_t got = 0;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, got);
  close(pipeFds[0]);
  // Waiting comes after the output is drained: a child blocked on a full pipe would never exit.
  // The wait also reaps it.
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

using Json = nlohmann::json;

// The member `name` of an object node when it is of the kind `is` asks for; else null.
const Json* Member(const Json& node, const char* name, bool (Json::*is)() const noexcept) {
  // On a node that is not an object, find returns end(), so the caller gets null instead of an
  // exception.
  const auto found = node.find(name);
  return found != node.end() && ((*found).*is)() ? &*found : nullptr;
}

// A missing or non-numeric member reads as 0, and a fraction is cut off: 1280.5 becomes 1280.
int Int(const Json& node, const char* name) {
  const Json* number = Member(node, name, &Json::is_number);
  return number != nullptr ? static_cast<int>(number->get<double>()) : 0;
}

std::string Text(const Json& node, const char* name) {
  const Json* text = Member(node, name, &Json::is_string);
  return text != nullptr ? text->get<std::string>() : std::string();
}

// A view's rect is its place with borders; window_rect is the client's area inside it.
void Collect(const Json& node, bool floating, std::vector<SwayWindow>& out) {
  if (!node.is_object()) return;
  // A numeric pid marks a node as a window; other nodes are only walked through for their
  // children.
  if (const Json* pid = Member(node, "pid", &Json::is_number)) {
    SwayWindow window;
    window.Id = static_cast<long>(Int(node, "id"));
    window.Pid = static_cast<long>(pid->get<double>());
    window.Title = Text(node, "name");
    window.AppId = Text(node, "app_id");
    const Json* rect = Member(node, "rect", &Json::is_object);
    const Json* inner = Member(node, "window_rect", &Json::is_object);
    // window_rect is relative to rect, so the origins are added: rect at 100,50 with window_rect
    // at 2,26 sized 640 x 480 gives {102, 76, 640, 480}. If either is missing, Inner keeps its
    // default.
    if (rect != nullptr && inner != nullptr) {
      window.Inner = {Int(*rect, "x") + Int(*inner, "x"), Int(*rect, "y") + Int(*inner, "y"),
                      Int(*inner, "width"), Int(*inner, "height")};
    }
    const Json* focused = Member(node, "focused", &Json::is_boolean);
    window.Focused = focused != nullptr && focused->get<bool>();
    window.Floating = floating;
    out.push_back(std::move(window));
  }
  if (const Json* nodes = Member(node, "nodes", &Json::is_array))
    for (const Json& child : *nodes) Collect(child, floating, out);
  // Everything below a floating node counts as floating too, because the flag is handed down
  // through the nodes recursion above.
  if (const Json* nodes = Member(node, "floating_nodes", &Json::is_array))
    for (const Json& child : *nodes) Collect(child, true, out);
}

// `text` as one JSON value; a discarded value, with the reason in `error`, when it is none.
Json Parse(const std::string& text, std::string& error) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& failure) {
    error = failure.what();
    return Json(Json::value_t::discarded);
  }
}

// Looks at least once, even with a zero timeout. A failed query yields no windows, so it counts as
// no match yet and is tried again; its reason is dropped.
template <class Predicate>
std::optional<SwayWindow> WaitForWindowWhere(long pid, Millis timeout, Predicate&& predicate) {
  const auto deadline = Clock::now() + timeout;
  do {
    std::string error;
    for (const SwayWindow& window : Windows(error))
      if (window.Pid == pid && predicate(window)) return window;
    std::this_thread::sleep_for(Millis(20));
  } while (Clock::now() < deadline);
  return std::nullopt;
}

}  // namespace

// On success `error` is left untouched, not cleared, so a caller that tells failure from an empty
// list by it must pass an empty string.
std::vector<SwayWindow> Windows(std::string& error) {
  std::string text;
  if (Run({"swaymsg", "--raw", "--type", "get_tree"}, text) != 0) {
    error = "swaymsg -t get_tree failed: " + text;
    return {};
  }
  return WindowsInTree(text, error);
}

// Works on the text alone and needs no running sway. Windows come out depth first, with a node's
// tiled children before its floating ones.
std::vector<SwayWindow> WindowsInTree(const std::string& tree, std::string& error) {
  const Json root = Parse(tree, error);
  if (root.is_discarded()) return {};
  std::vector<SwayWindow> out;
  Collect(root, false, out);
  return out;
}

std::optional<SwayWindow> WaitForWindow(long pid, Millis timeout) {
  return WaitForWindowWhere(pid, timeout, [](const SwayWindow&) { return true; });
}

bool WaitForTitle(long pid, std::string_view title, Millis timeout) {
  return WaitForWindowWhere(pid, timeout, [&](const SwayWindow& w) { return w.Title == title; })
      .has_value();
}

std::optional<SwayWindow> WaitForInnerSize(long pid, int width, int height, Millis timeout) {
  return WaitForWindowWhere(pid, timeout, [&](const SwayWindow& w) {
    return w.Inner.Width == width && w.Inner.Height == height;
  });
}

// This cannot be the opposite of WaitForWindow, which treats a failed query like an absent window.
// Here a failed query keeps the wait going.
bool WaitForWindowGone(long pid, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    std::string error;
    const std::vector<SwayWindow> windows = Windows(error);
    // `error` is new in each round, so one failed query does not spoil the later ones.
    bool found = !error.empty();  // an unreadable tree proves nothing
    for (const SwayWindow& window : windows) found = found || window.Pid == pid;
    if (!found) return true;
    std::this_thread::sleep_for(Millis(20));
  } while (Clock::now() < deadline);
  return false;
}

bool FloatAtSize(long pid, int width, int height, Millis timeout) {
  // The comma keeps the pid criterion in force for the resize as well; a semicolon would end it.
  const std::string command = "[pid=" + std::to_string(pid) + "] floating enable, resize set " +
                              std::to_string(width) + " " + std::to_string(height);
  const auto deadline = Clock::now() + timeout;
  do {
    std::string error;
    if (!Command(command, error)) return false;
    const Millis left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    // Each round waits at most a second before the command is sent again. With 300 ms left it
    // waits 300 ms, so the retries keep to the deadline. A command that fails ends the whole
    // attempt at once.
    const auto window = WaitForInnerSize(pid, width, height, std::min(left, Millis(1000)));
    if (window && window->Floating) return true;
  } while (Clock::now() < deadline);
  return false;
}

bool Command(const std::string& command, std::string& error) {
  std::string answer;
  const int status = Run({"swaymsg", "--raw", command}, answer);
  // swaymsg answers with one result per command: [{"success": true}, ...].
  std::string parseError;
  const Json results = Parse(answer, parseError);
  // An empty list is refused because the loop below would otherwise accept it without a single
  // success. One false result among several fails the whole command.
  bool ok = status == 0 && results.is_array() && !results.empty();
  if (ok)
    for (const Json& result : results) {
      const Json* success =
          result.is_object() ? Member(result, "success", &Json::is_boolean) : nullptr;
      ok = ok && success != nullptr && success->get<bool>();
    }
  if (!ok) error = "swaymsg '" + command + "': " + answer;
  return ok;
}

// Looks once, without waiting. No match and an unreadable tree both give a default SwayWindow, and
// the first match wins when a process has several windows.
SwayWindow WindowOf(long pid) {
  std::string error;
  for (const SwayWindow& window : Windows(error))
    if (window.Pid == pid) return window;
  return {};
}

// The reason for a failure is dropped; the caller sees only an empty image.
RgbImage CaptureWindowOf(long pid) {
  std::string error;
  return Capture(WindowOf(pid).Inner, error);
}

RgbImage Capture(const OutputRect& rect, std::string& error) {
  // grim takes the area as "X,Y WxH": {102, 76, 640, 480} becomes "102,76 640x480". The final "-"
  // sends the picture to standard output, where Run collects it.
  const std::string geometry = std::to_string(rect.X) + "," + std::to_string(rect.Y) + " " +
                               std::to_string(rect.Width) + "x" + std::to_string(rect.Height);
  std::string ppm;
  if (Run({"grim", "-t", "ppm", "-g", geometry, "-"}, ppm) != 0) {
    error = "grim -g '" + geometry + "' failed";
    return {};
  }
  // Binary PPM: "P6", width, height, maximum value 255, one white-space byte, then RGB rows.
  int width = 0, height = 0, maxValue = 0, used = 0;
  // %n stores the characters read so far but is not counted as a conversion, hence 3 and not 4.
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &used) != 3 ||
      maxValue != 255 || width <= 0 || height <= 0) {
    error = "grim gave no 8-bit PPM";
    return {};
  }
  // Skips the single white-space byte after 255. For "P6\n640 480\n255\n" `used` is 14 and the
  // pixels start at 15, so at least 921615 bytes are needed.
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  if (ppm.size() < start + 3 * count) {
    error = "grim's PPM is short";
    return {};
  }
  RgbImage image{width, height, std::vector<std::uint32_t>(count)};
  // Unsigned bytes keep values above 127 from being sign-extended into the other channels.
  const auto* bytes = reinterpret_cast<const unsigned char*>(ppm.data() + start);
  for (std::size_t k = 0; k < count; ++k)
    image.Pixels[k] = (std::uint32_t{bytes[3 * k]} << 16) | (std::uint32_t{bytes[3 * k + 1]} << 8) |
                      bytes[3 * k + 2];
  return image;
}

}  // namespace swayprobe

}  // namespace hillmesh

// The message box that a close signal takes down, of message_box_wait.h.
#include "backends/sdl/message_box_wait.h"

#include <SDL.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "backends/desktop/close_signals.h"

namespace hillmesh {

namespace {

using namespace std::chrono_literals;

// The processes that thread `shower` of this process started: the kernel lists them by the
// thread that forked them, so only the box's are found, never another child of the program.
void EndProcessesStartedBy(pid_t shower) {
  std::ifstream list("/proc/self/task/" + std::to_string(shower) + "/children");
  // The box holds nothing that needs saving, and it inherited the program's handlers, which
  // would only note a gentler signal.
  for (pid_t child = 0; list >> child;) (void)kill(child, SIGKILL);
}

}  // namespace

MessageBoxEnd ShowMessageBoxUntilACloseSignal(const SDL_MessageBoxData& box, std::string& reason) {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  pid_t shower = 0;
  int shown = 0;
  std::thread helper([&] {
    {
      const std::lock_guard<std::mutex> held(lock);
      shower = gettid();
    }
    int pressed = 0;
    const int result = SDL_ShowMessageBox(&box, &pressed);
    const std::string error = result != 0 ? SDL_GetError() : "";  // SDL's error is per thread
    const std::lock_guard<std::mutex> held(lock);
    shown = result;
    reason = error;
    done = true;
    finished.notify_all();
  });
  bool signalled = false;
  {
    std::unique_lock<std::mutex> held(lock);
    while (!done) {
      // A signal handler can wake no one: its note is looked at a few times a second. Once
      // the box's processes are ended SDL may try another kind of box; it is ended in turn.
      finished.wait_for(held, 20ms);
      if (!signalled && TakeCloseSignal()) signalled = true;
      if (signalled && !done && shower != 0) EndProcessesStartedBy(shower);
    }
  }
  helper.join();
  if (signalled) {
    reason.clear();
    return MessageBoxEnd::TakenByACloseSignal;
  }
  return shown == 0 ? MessageBoxEnd::Answered : MessageBoxEnd::NotShown;
}

}  // namespace hillmesh

// The close signals of close_signals.h.
#include "backends/desktop/close_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace hillmesh {

namespace {

// A signal handler reaches nothing but static storage, and writing a sig_atomic_t is all it may
// safely do there: this flag is the one note it leaves for the program's thread.
volatile std::sig_atomic_t closeSignalNoted = 0;

void NoteCloseSignal(int) { closeSignalNoted = 1; }

}  // namespace

void CatchCloseSignals() {
  for (const int number : {SIGTERM, SIGINT}) {
    struct sigaction current = {};
    if (sigaction(number, nullptr, &current) != 0) continue;
    // nohup, a shell's background job, a service manager: the parent's choice stands.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction note = {};
    note.sa_handler = NoteCloseSignal;
    sigemptyset(&note.sa_mask);
    // Reset to the default at delivery, so that a second signal ends the program at once;
    // restart system calls, so that the signal disturbs nothing the program is waiting in.
    note.sa_flags = SA_RESETHAND | SA_RESTART;
    (void)sigaction(number, &note, nullptr);
  }
}

bool TakeCloseSignal() {
  if (closeSignalNoted == 0) return false;
  closeSignalNoted = 0;
  return true;
}

}  // namespace hillmesh

// The signal handler may call only async-signal-safe functions, so the paths it removes sit in
// a fixed table of character arrays (no allocation, no locks) and it calls nothing but unlink,
// sigaction, sigprocmask and raise. The table is the one piece of process-wide mutable state
// of the tools: a signal handler can reach nothing else.
#include "interrupt_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace hillmesh {

namespace {

constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct CleanupEntry {
  volatile sig_atomic_t InUse;
  char Path[PATH_MAX];
};

CleanupEntry CleanupTable[MaxCleanupPaths];

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : CleanupSignals) sigaddset(&set, s);
  return set;
}

void RemoveTemporariesAndEnd(int signal) {
  for (CleanupEntry& entry : CleanupTable) {
    if (entry.InUse != 0) ::unlink(entry.Path);
  }
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::raise(signal);
}

}  // namespace

void InstallInterruptCleanup() {
  struct sigaction action = {};
  action.sa_handler = RemoveTemporariesAndEnd;
  // All three held while the handler runs: a second signal waits until the first has cleaned.
  action.sa_mask = CleanupSignalSet();
  for (const int s : CleanupSignals) {
    struct sigaction previous = {};
    // A signal ignored when the tool started (nohup, a background job) stays ignored.
    if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

int RememberTemporary(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  HeldSignals held;
  for (int k = 0; k < MaxCleanupPaths; ++k) {
    CleanupEntry& entry = CleanupTable[k];
    if (entry.InUse != 0) continue;
    std::memcpy(entry.Path, path, length + 1);
    entry.InUse = 1;
    return k;
  }
  return -1;
}

void ForgetTemporary(int entry) {
  if (entry < 0 || entry >= MaxCleanupPaths) return;
  HeldSignals held;
  CleanupTable[entry].InUse = 0;
}

HeldSignals::HeldSignals() {
  const sigset_t set = CleanupSignalSet();
  ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace hillmesh

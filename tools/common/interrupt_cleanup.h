// Removes the tools' temporary files when SIGINT, SIGTERM or SIGHUP ends a run, then lets the
// signal end the program with its usual status. Knows nothing of what the files hold.
#pragma once

#include <signal.h>

namespace hillmesh {

// Installs the handler for the three signals; call once, before any temporary exists.
void InstallInterruptCleanup();

// A temporary the handler removes; at most MaxCleanupPaths at a time. Both run with the three
// signals held back, so that the handler never sees a half-written entry. Remember returns the
// entry's number, or -1 when the table is full or the path too long (the run goes on; only the
// clean-up on a signal is lost).
inline constexpr int MaxCleanupPaths = 8;
int RememberTemporary(const char* path);
void ForgetTemporary(int entry);

// Holds the three signals back for as long as it lives: a temporary is created and entered, or
// renamed and forgotten, as one step.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace hillmesh

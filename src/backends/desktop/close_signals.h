// SIGTERM and SIGINT as a close request: the end of the session (logout, kill, a service
// manager's stop) and Ctrl+C in the terminal close the main window as its close button does.
// The handler only notes the signal; the window system makes the close request of it at its
// next input check or event pass. It handles no other signal and touches none the parent set
// to be ignored.
#pragma once

namespace hillmesh {

// From now on SIGTERM and SIGINT are noted instead of ending the program, each except where it
// is ignored. The note is taken once: a second signal of the same kind while the close runs
// ends the program at once, by the signal's default action.
void CatchCloseSignals();

// Whether a close signal has arrived since the last call; takes the note.
bool TakeCloseSignal();

}  // namespace hillmesh

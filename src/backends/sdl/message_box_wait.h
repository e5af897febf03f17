// A message box that a close signal takes down with it. SDL shows its box in a process of its
// own (a forked child on X11, zenity on Wayland) and waits for that process without a way out;
// here the wait runs on a helper thread while the program's thread watches for the close
// signals (close_signals.h), and when one comes it ends the box's processes. It does not write
// the box's text or choose its owner.
#pragma once

#include <SDL_messagebox.h>

#include <string>

namespace hillmesh {

enum class MessageBoxEnd {
  Answered,             // a button, Return, Escape or the box's close
  NotShown,             // SDL could not show it; the reason is given
  TakenByACloseSignal,  // SIGTERM or SIGINT came while it was up: the note is taken
};

MessageBoxEnd ShowMessageBoxUntilACloseSignal(const SDL_MessageBoxData& box, std::string& reason);

}  // namespace hillmesh

// The SDL-made main window of sdl_system_window.h.
#include "backends/sdl/sdl_system_window.h"

#include <SDL.h>

#include "backends/desktop/display_resolution.h"
#include "backends/sdl/window_identity.h"
#include "backends/sdl/x11_error_trap.h"

namespace hillmesh {

SdlSystemWindow::SdlSystemWindow(SDL_Window* window, DisplayTraits traits, float dpi)
    : window_(window),
      traits_(std::move(traits)),
      dpi_(dpi),
      surface_(std::make_unique<SdlGlSurface>(window, traits_.OpenGl)) {}

SdlSystemWindow::~SdlSystemWindow() { DestroyWindow(); }

void SdlSystemWindow::DestroyWindow() {
  surface_.reset();  // its context before the window
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlSystemWindow::Show() {
  SDL_ShowWindow(window_);
  if (traits_.HoldsItsSizeItself) StartHoldingWaylandWindowSize(window_, sizeHold_);
  if (traits_.AsksForTheKeyboard) SDL_RaiseWindow(window_);
}

void SdlSystemWindow::FollowSize() {
  if (traits_.HoldsItsSizeItself) FollowWaylandWindowSize(window_, sizeHold_);
}

void SdlSystemWindow::Hide() { SDL_HideWindow(window_); }

void SdlSystemWindow::SetTitle(const std::string& caption) {
  SDL_SetWindowTitle(window_, caption.c_str());
}

ClientSize SdlSystemWindow::InnerSize() {
  // SDL's size of a window sized in logical units is not its pixels, and its buffer takes the
  // output's scale only once the window is on an output: the size its twips give, in pixels, is
  // what it gets.
  if (traits_.SizedInLogicalUnits) return MainWindowPixels(dpi_);
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {width, height};
}

MadeSdlWindow MakeSdlWindow(const DisplayTraits& display, bool orWithout) {
  ClientSize asked = MainWindowPixels(display.Dpi);
  Uint32 flags = 0;
  if (display.SizedInLogicalUnits) {
    asked = {LogicalSize(asked.Width, display.Dpi), LogicalSize(asked.Height, display.Dpi)};
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  }
  // A normal window: window managers that honour the Motif hints (x11_system_window.cpp) give
  // it a small title bar with a close button only, and skip-taskbar keeps it off the taskbar. A
  // utility window would say as much, but weston's X window manager never gives one the
  // keyboard, not even when clicked.
  // Not resizable: its smallest and largest size are both the size asked for, on X11 (size
  // hints) and on Wayland (the toplevel's minimum and maximum size), so that tiling window
  // managers and compositors float it and none offers to maximise it. Where one still forces
  // another size (a tile it is moved into), SDL takes that size for the window, and the
  // device shows the frame in it at its own proportions.
  flags |= SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR;
  const WindowPosition place = PlaceOnFirstDisplay(asked.Width, asked.Height);
  MadeSdlWindow made;
  // On X11 SDL tries a GL context while it makes an OpenGL window; a driver that cannot make
  // one answers with an X error, which must not end the program (x11_error_trap.h).
  X11ErrorTrap trap;
  made.Window = SDL_CreateWindow(MainWindowCaption, place.X, place.Y, asked.Width, asked.Height,
                                 flags | SDL_WINDOW_OPENGL);
  if (made.Window == nullptr) {
    // A display without OpenGL still gets its window; the device made on it then says why it
    // cannot draw.
    made.WithoutOpenGl = SDL_GetError();
    if (made.WithoutOpenGl.empty()) made.WithoutOpenGl = "no OpenGL window";
    if (orWithout) {
      made.Window =
          SDL_CreateWindow(MainWindowCaption, place.X, place.Y, asked.Width, asked.Height, flags);
    }
  }
  trap.Watch(made.Window);
  made.DriverError = trap.FirstError();
  return made;
}

Result OpenSdlSystemWindow(const DisplayTraits& traits, std::unique_ptr<SystemWindow>& out) {
  DisplayTraits display = traits;
  const MadeSdlWindow made = MakeSdlWindow(display, true);
  if (made.Window == nullptr) {
    return Fail(E_FAIL, "the main window cannot be created: " + made.WithoutOpenGl);
  }
  if (!made.WithoutOpenGl.empty()) {
    display.OpenGl.WhyNot = WhyNoOpenGl(display.System, true, made.WithoutOpenGl);
  }
  display.OpenGl.DriverError = made.DriverError;
  GiveWindowTheIcon(made.Window);
  out = std::make_unique<SdlSystemWindow>(made.Window, display, display.Dpi);
  return Ok();
}

}  // namespace hillmesh

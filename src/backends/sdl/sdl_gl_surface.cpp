// The SDL GL surface: context creation, current context, swap and the display's mode; and
// why a window has no OpenGL, as the display's traits say.
#include "backends/sdl/sdl_gl_surface.h"

#include <SDL.h>

#include <initializer_list>
#include <string>

#include "backends/sdl/x11_error_trap.h"

namespace hillmesh {

// Manages the one OpenGL context of a window that it does not own, turning SDL and X errors into
// Results. The attributes set here must be in place before the window is made. The first
// MakeCurrent creates the context and later calls make that same one current again. ReleaseContext
// clears the pointer, so a MakeCurrent after it starts anew.
void AskForTheDevicesOpenGl() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

SdlGlSurface::~SdlGlSurface() { ReleaseContext(); }

Result SdlGlSurface::OpenGlAvailable() {
  // The window's own flag decides; the traits only supply the reason.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) != 0) return Ok();
  if (!openGl_.WhyNot.empty()) {
    return Fail(D3DERR_NOTAVAILABLE, "no OpenGL on this display (" + openGl_.WhyNot + ")");
  }
  return Fail(D3DERR_NOTAVAILABLE, "the window was not made for OpenGL");
}

Result SdlGlSurface::MakeCurrent() {
  if (context_ == nullptr) {
    // Of the kind asked for before the window was made (AskForTheDevicesOpenGl). A driver that
    // cannot make the context may say so only as an X error.
    X11ErrorTrap trap;
    trap.Watch(window_);
    context_ = SDL_GL_CreateContext(window_);
    const std::string xError = trap.FirstError();
    // An X error counts as failure even when SDL returned a context.
    if (context_ == nullptr || !xError.empty()) {
      // SDL's error text is read only when SDL itself failed, since it may otherwise be left from
      // an earlier call.
      std::string reason = context_ == nullptr ? SDL_GetError() : "";
      // Adds each further cause once: with reason "A" and both others "B", the text becomes "A;
      // B".
      for (const std::string& more : {xError, openGl_.DriverError}) {
        if (more.empty() || reason.find(more) != std::string::npos) continue;
        reason += (reason.empty() ? "" : "; ") + more;
      }
      // Drops a context that came with an X error, so that the next call tries creation again
      // instead of reusing it.
      ReleaseContext();
      return Fail(D3DERR_NOTAVAILABLE, "no OpenGL context: " + reason);
    }
    return Ok();  // SDL makes a new context current
  }
  X11ErrorTrap trap;
  trap.Watch(window_);
  // A failure from here on keeps the context, unlike one during creation.
  if (SDL_GL_MakeCurrent(window_, context_) != 0) {
    return Fail(D3DERR_DRIVERINTERNALERROR,
                std::string("the OpenGL context cannot be made current: ") + SDL_GetError());
  }
  if (const std::string xError = trap.FirstError(); !xError.empty()) {
    return Fail(D3DERR_DRIVERINTERNALERROR, "the OpenGL context cannot be made current: " + xError);
  }
  return Ok();
}

bool SdlGlSurface::IsCurrent() {
  return context_ != nullptr && SDL_GL_GetCurrentContext() == context_;
}

void SdlGlSurface::ReleaseContext() {
  if (context_ == nullptr) return;
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

Result SdlGlSurface::SwapBuffers() {
  // SDL reports no result for a swap, so success here does not prove that the frame was shown.
  SDL_GL_SwapWindow(window_);
  return Ok();
}

ClientSize SdlGlSurface::DrawableSize() {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {width, height};
}

std::int32_t SdlGlSurface::DepthBits() {
  int bits = 0;
  // Reads the depth size that the context really got, which may differ from the 16 bits asked for;
  // 0 also stands for no context.
  if (context_ == nullptr || SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &bits) != 0) return 0;
  return bits;
}

void* SdlGlSurface::ProcedureAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

Result SdlGlSurface::SetSwapInterval(std::int32_t interval) {
  if (SDL_GL_SetSwapInterval(interval) != 0) {
    return Fail(D3DERR_NOTAVAILABLE, std::string("swap interval: ") + SDL_GetError());
  }
  return Ok();
}

Result SdlGlSurface::DesktopDisplayMode(SurfaceDisplayMode& mode) {
  int display = SDL_GetWindowDisplayIndex(window_);
  // Falls back to the first display when SDL cannot tell which one holds the window.
  if (display < 0) display = 0;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
    return Fail(D3DERR_NOTAVAILABLE, SDL_GetError());
  }
  mode.Width = desktop.w;
  mode.Height = desktop.h;
  mode.RefreshRate = desktop.refresh_rate;
  // Counts the format's significant bits, not its storage: XRGB with 8 bits per colour gives 24,
  // though a pixel takes 32.
  mode.BitsPerPixel = static_cast<std::int32_t>(SDL_BITSPERPIXEL(desktop.format));
  return Ok();
}

}  // namespace hillmesh

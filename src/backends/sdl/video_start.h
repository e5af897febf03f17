// Starting SDL video on the display system that display_choice.h picks, and on X11 when the
// compositor named does not answer but an X display is named too (one line on standard error
// says so). It makes no window.
#pragma once

#include "platform/result_codes.h"

namespace hillmesh {

// Reads WAYLAND_DISPLAY, DISPLAY and SDL_VIDEODRIVER. Fails, saying why, when no display
// system can be started; SDL video is then not running.
Result StartSdlVideo();

}  // namespace hillmesh

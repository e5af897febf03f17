// The message-box icon of message_box_icon.h.
#include "backends/sdl/message_box_icon.h"

#include <SDL_messagebox.h>

namespace hillmesh {

std::uint32_t MessageBoxIconFlag(std::int32_t style) {
  switch (style & 0xF0) {  // the icon bits of the style word
    case 16: return SDL_MESSAGEBOX_ERROR;
    case 48: return SDL_MESSAGEBOX_WARNING;
    case 64: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

}  // namespace hillmesh

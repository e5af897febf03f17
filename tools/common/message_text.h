// Text that the tools put in front of a person: file names and file contents inside error
// messages, with the bytes a terminal would act on written as escapes. Does not translate.
#pragma once

#include <string>
#include <string_view>

namespace hillmesh {

// `text` with every control byte (below 0x20, 0x7f, NUL included), every C1 control character
// (U+0080 to U+009F) and every byte that is not part of well-formed UTF-8 written as \xHH, in
// lower-case hexadecimal. Everything else, other languages' letters included, stays as it is.
std::string EscapeForMessage(std::string_view text);

}  // namespace hillmesh

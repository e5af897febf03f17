// Numbers read from desktop settings (Xft.dpi), whatever the program's numeric locale.
// Pure C++; it reads no setting itself.
#pragma once

#include <string_view>

namespace hillmesh {

// The number at the start of a setting read from the environment (Xft.dpi), with "." as the
// decimal point whatever the locale: leading blanks and a sign allowed, the rest after the
// number ignored; 0 when the text does not start with a number or the number is out of range.
float SettingNumber(std::string_view text);

}  // namespace hillmesh

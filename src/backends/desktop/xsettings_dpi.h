// The resolution an X settings manager (XSETTINGS, as GNOME, Xfce and xsettingsd keep it) gives
// desktops: its Xft/DPI setting, read from the bytes of the manager's settings property. Pure
// C++: it asks no server and reads no other setting.
#pragma once

#include <cstddef>

namespace hillmesh {

// Xft/DPI in dots per inch (the setting holds 1024ths of one); 0 when the settings have none,
// when it is -1 (the manager's "no value") or not positive, or when the bytes are not a whole
// settings list in either byte order.
float XSettingsDpi(const unsigned char* data, std::size_t size);

}  // namespace hillmesh

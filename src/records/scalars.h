// The scalar names every record and interface is written in, with their exact widths.
// Plain aliases; nothing here knows a device or a window.
#pragma once

#include <cstdint>

using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using HRESULT = std::int32_t;
using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

// The plain records and constants of the graphics layer, with the layouts the program relies on.
// Conventions: row vectors (v' = v x M), left-handed coordinates, angles in radians,
// colours as 0xAARRGGBB. No interface and no backend lives here; the records that the model
// and the mesh share with the device (scalars, matrix, material, vertex) are in records/.
#pragma once

#include <cstdint>

#include "records/material.h"
#include "records/matrix.h"
#include "records/patch_vertex.h"
#include "records/scalars.h"
#include "records/vector_types.h"

using HWND = void*;  // the native window the device presents into

struct D3DLIGHT8 {
  std::int32_t Type;  // D3DLIGHTTYPE
  ColorValue Diffuse;
  ColorValue Specular;
  ColorValue Ambient;
  Vec3 Position;
  Vec3 Direction;  // where the light travels, world space; not necessarily unit length
  float Range;
  float Falloff;
  float Attenuation0;
  float Attenuation1;
  float Attenuation2;
  float Theta;  // radians
  float Phi;    // radians
};
static_assert(sizeof(D3DLIGHT8) == 104);

struct D3DDISPLAYMODE {
  UINT Width;           // pixels
  UINT Height;          // pixels
  UINT RefreshRate;     // Hz, 0 when unknown
  std::int32_t Format;  // D3DFORMAT
};

struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;   // pixels
  UINT BackBufferHeight;  // pixels
  std::int32_t BackBufferFormat;
  UINT BackBufferCount;
  std::int32_t MultiSampleType;
  std::int32_t SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  std::int32_t AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT FullScreen_PresentationInterval;
};

struct D3DCAPS8 {
  std::int32_t DeviceType;  // D3DDEVTYPE
  UINT AdapterOrdinal;
  DWORD Caps;
  DWORD Caps2;
  DWORD Caps3;
  DWORD PresentationIntervals;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD MaxTextureWidth;   // texels
  DWORD MaxTextureHeight;  // texels
  DWORD MaxPrimitiveCount;
};

struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct D3DRECT {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
};

// Adapters, device types, behaviour flags and capabilities.
inline constexpr UINT D3DADAPTER_DEFAULT = 0;
inline constexpr std::int32_t D3DDEVTYPE_HAL = 1;
inline constexpr std::int32_t D3DDEVTYPE_REF = 2;
inline constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

// Formats and presentation.
inline constexpr std::int32_t D3DFMT_UNKNOWN = 0;
inline constexpr std::int32_t D3DFMT_A8R8G8B8 = 21;
inline constexpr std::int32_t D3DFMT_X8R8G8B8 = 22;
inline constexpr std::int32_t D3DFMT_R5G6B5 = 23;
inline constexpr std::int32_t D3DFMT_D16 = 80;
inline constexpr std::int32_t D3DSWAPEFFECT_DISCARD = 1;
inline constexpr std::int32_t D3DSWAPEFFECT_FLIP = 2;
inline constexpr std::int32_t D3DSWAPEFFECT_COPY = 3;
inline constexpr std::int32_t D3DSWAPEFFECT_COPY_VSYNC = 4;
inline constexpr UINT D3DPRESENT_INTERVAL_DEFAULT = 0;

// Render states and their values.
inline constexpr std::int32_t D3DRS_ZENABLE = 7;
inline constexpr std::int32_t D3DRS_FILLMODE = 8;
inline constexpr std::int32_t D3DRS_CULLMODE = 22;
inline constexpr std::int32_t D3DRS_LIGHTING = 137;
inline constexpr std::int32_t D3DRS_AMBIENT = 139;
inline constexpr DWORD D3DZB_FALSE = 0;
inline constexpr DWORD D3DZB_TRUE = 1;
inline constexpr DWORD D3DFILL_POINT = 1;
inline constexpr DWORD D3DFILL_WIREFRAME = 2;
inline constexpr DWORD D3DFILL_SOLID = 3;
inline constexpr DWORD D3DCULL_NONE = 1;
inline constexpr DWORD D3DCULL_CW = 2;
inline constexpr DWORD D3DCULL_CCW = 3;

// Texture stage states and filters.
inline constexpr std::int32_t D3DTSS_MAGFILTER = 16;
inline constexpr std::int32_t D3DTSS_MINFILTER = 17;
inline constexpr DWORD D3DTEXF_NONE = 0;
inline constexpr DWORD D3DTEXF_POINT = 1;
inline constexpr DWORD D3DTEXF_LINEAR = 2;

// Transforms.
inline constexpr std::int32_t D3DTS_VIEW = 2;
inline constexpr std::int32_t D3DTS_PROJECTION = 3;
inline constexpr std::int32_t D3DTS_WORLD = 256;

// Lights.
inline constexpr std::int32_t D3DLIGHT_POINT = 1;
inline constexpr std::int32_t D3DLIGHT_SPOT = 2;
inline constexpr std::int32_t D3DLIGHT_DIRECTIONAL = 3;

// Vertex formats, pools, primitives, clears.
inline constexpr std::int32_t D3DPOOL_DEFAULT = 0;
inline constexpr std::int32_t D3DPT_TRIANGLELIST = 4;
inline constexpr DWORD D3DCLEAR_TARGET = 1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 2;

// Colour from red, green and blue, 0 to 255 each; alpha is opaque.
constexpr D3DCOLOR D3DColorRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  return 0xFF000000u | (static_cast<D3DCOLOR>(r & 0xFF) << 16) |
         (static_cast<D3DCOLOR>(g & 0xFF) << 8) | static_cast<D3DCOLOR>(b & 0xFF);
}

// The surface material: the colours the lit surface reflects. Held by the patch record and
// handed to the device as it is; nothing here draws.
#pragma once

#include "records/vector_types.h"

struct D3DMATERIAL8 {
  ColorValue Diffuse;
  ColorValue Ambient;
  ColorValue Specular;
  ColorValue Emissive;
  float Power;
};
static_assert(sizeof(D3DMATERIAL8) == 68);

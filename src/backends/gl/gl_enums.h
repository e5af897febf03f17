// One exhaustive switch for each enumeration the device draws with, from the layer's values to
// GL's. The device rules (platform/device_rules.h) refuse any other value before it gets here,
// so a mapping that returns false means the two lists disagree. No GL call is made here.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdint>

#include "platform/d3d8_records.h"

namespace hillmesh {

// D3DFILL_* to glPolygonMode's mode.
bool MapFillMode(DWORD fill, GLenum& mode);

// D3DCULL_*: whether to cull, and which face. Both APIs see the same winding on screen;
// the layer's default front face is clockwise, so D3DCULL_CCW culls GL's front (CCW) faces.
bool MapCullMode(DWORD cull, bool& enabled, GLenum& face);

// D3DZB_*: whether the depth test is on (always with less-or-equal, the layer's default).
bool MapDepthEnable(DWORD value, bool& enabled);

// D3DTEXF_* for magnification and minification (no mipmaps are made, so none is used).
bool MapTextureFilter(DWORD filter, GLint& glFilter);

// D3DPT_* to GL's mode.
bool MapPrimitive(std::int32_t primitiveType, GLenum& mode);

}  // namespace hillmesh

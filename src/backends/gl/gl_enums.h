// One exhaustive switch for each enumeration the device accepts, from the layer's values to
// GL's. A value outside the switch is the caller's error: the mapping returns false and the
// device answers D3DERR_INVALIDCALL. No GL call is made here.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <cstdint>

#include "platform/d3d8_records.h"

// D3DFILL_* to glPolygonMode's mode.
bool MapFillMode(DWORD fill, GLenum& mode);

// D3DCULL_*: whether to cull, and which face. Both APIs see the same winding on screen;
// the layer's default front face is clockwise, so D3DCULL_CCW culls GL's front (CCW) faces.
bool MapCullMode(DWORD cull, bool& enabled, GLenum& face);

// D3DZB_*: whether the depth test is on (always with less-or-equal, the layer's default).
bool MapDepthEnable(DWORD value, bool& enabled);

// D3DTEXF_* for magnification and minification (no mipmaps are made, so none is used).
bool MapTextureFilter(DWORD filter, GLint& glFilter);

// D3DPT_* with a primitive count to GL's mode and the number of vertices it reads.
bool MapPrimitive(std::int32_t primitiveType, UINT primitiveCount, GLenum& mode,
                  std::uint64_t& vertexCount);

// D3DPOOL_* for vertex buffers.
bool IsVertexBufferPool(std::int32_t pool);

// D3DLIGHT_* that the device can draw.
bool IsLightType(std::int32_t type);

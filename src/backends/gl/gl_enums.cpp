// The enumeration switches of the OpenGL device; see gl_enums.h.
// Only values the layer defines are listed; everything else falls to `default: false`.
#include "backends/gl/gl_enums.h"

namespace hillmesh {

bool MapFillMode(DWORD fill, GLenum& mode) {
  switch (fill) {
    case D3DFILL_POINT: mode = GL_POINT; return true;
    case D3DFILL_WIREFRAME: mode = GL_LINE; return true;
    case D3DFILL_SOLID: mode = GL_FILL; return true;
    default: return false;
  }
}

bool MapCullMode(DWORD cull, bool& enabled, GLenum& face) {
  switch (cull) {
    case D3DCULL_NONE:
      enabled = false;
      face = GL_BACK;
      return true;
    case D3DCULL_CW:
      enabled = true;
      face = GL_BACK;
      return true;
    case D3DCULL_CCW:
      enabled = true;
      face = GL_FRONT;
      return true;
    default: return false;
  }
}

bool MapDepthEnable(DWORD value, bool& enabled) {
  switch (value) {
    case D3DZB_FALSE: enabled = false; return true;
    case D3DZB_TRUE: enabled = true; return true;
    default: return false;  // D3DZB_USEW (w-buffering) has no GL counterpart
  }
}

bool MapTextureFilter(DWORD filter, GLint& glFilter) {
  switch (filter) {
    case D3DTEXF_POINT: glFilter = GL_NEAREST; return true;
    case D3DTEXF_LINEAR: glFilter = GL_LINEAR; return true;
    default: return false;  // D3DTEXF_NONE is not a magnification or minification filter
  }
}

bool MapPrimitive(std::int32_t primitiveType, GLenum& mode) {
  switch (primitiveType) {
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES; return true;
    default: return false;
  }
}

}  // namespace hillmesh

// The named rules of the Direct3D-shaped layer, one table: every refusal that the root
// object's, the device's, the vertex buffers' and the font's rules make carries one of these in
// its Result, so that a caller (a test above all) can tell which rule refused a call without
// reading its words. The checks themselves are in device_rules.h, direct3d_rules.h,
// font_rules.h and device_resources.h; nothing here checks anything.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result_codes.h"

// clang-format off
//   identifier                        what the description says after the call's name
#define HILLMESH_DEVICE_RULES(X)                                                             \
  /* the Direct3D 8 object */                                                                \
  X(NoSuchAdapter,                    "no adapter")                                          \
  X(UnknownDeviceType,                "unknown device type")                                 \
  X(NoVertexProcessingKind,           "behaviour flags need one vertex-processing kind")     \
  X(NotWindowed,                      "only windowed devices")                               \
  X(UnknownSwapEffect,                "unknown swap effect")                                 \
  X(MoreThanOneBackBuffer,            "more than one back buffer")                           \
  X(Multisampling,                    "multisampling")                                       \
  X(UnknownBackBufferFormat,          "unknown back buffer format")                          \
  X(UnknownDepthFormat,               "unknown depth format")                                \
  X(NoDeviceWindow,                   "no window")                                           \
  /* the device's values */                                                                  \
  X(UnknownVertexFormat,              "unknown vertex format")                               \
  X(UnknownRenderState,               "unknown render state")                                \
  X(UnknownDepthMode,                 "unknown depth mode")                                  \
  X(NoDepthBuffer,                    "the device has no depth buffer")                      \
  X(UnknownFillMode,                  "unknown fill mode")                                   \
  X(UnknownCullMode,                  "unknown cull mode")                                   \
  X(UnknownTextureStage,              "unknown texture stage")                               \
  X(UnknownTextureStageState,         "unknown texture stage state")                         \
  X(UnknownTextureFilter,             "unknown texture filter")                              \
  X(UnknownLightIndex,                "unknown light index")                                 \
  X(UnknownLightType,                 "unknown light type")                                  \
  X(LightWithoutDirection,            "a direction of length 0")                             \
  X(UnknownTransform,                 "unknown transform")                                   \
  X(ForeignTexture,                   "not a texture of this device")                        \
  X(UnknownStream,                    "unknown stream")                                      \
  X(UnknownStride,                    "unknown stride")                                      \
  X(ForeignVertexBuffer,              "not a vertex buffer of this device")                  \
  X(UnknownBufferUsage,               "unknown usage")                                       \
  X(UnknownPool,                      "unknown pool")                                        \
  X(EmptyVertexBuffer,                "a size of 0 bytes")                                   \
  /* clearing, the scene, drawing and presenting */                                          \
  X(RectangleCountWithoutRectangles,  "a rectangle count without rectangles")                \
  X(UnknownClearFlags,                "unknown flags")                                       \
  X(DepthOutsideRange,                "z outside 0 to 1")                                    \
  X(SceneAlreadyBegun,                "already inside a scene")                              \
  X(NoSceneBegun,                     "no BeginScene before it")                             \
  X(DrawOutsideScene,                 "outside BeginScene and EndScene")                     \
  X(NoVertexFormatSet,                "no vertex format set")                                \
  X(UnknownPrimitiveType,             "unknown primitive type")                              \
  X(NoVertexBufferBound,              "no vertex buffer on stream 0")                        \
  X(VertexBufferLocked,               "the vertex buffer is locked")                         \
  X(DrawBeyondBuffer,                 "vertices beyond the buffer")                          \
  X(PartialPresent,                   "only the whole back buffer into the device window")   \
  X(PresentInsideScene,               "inside BeginScene and EndScene")                      \
  /* a reset */                                                                              \
  X(ResetInsideScene,                 "inside BeginScene and EndScene")                      \
  X(DepthBufferChanged,               "the depth buffer cannot come or go")                  \
  /* a vertex buffer's lock */                                                               \
  X(NoLockPointer,                    "no pointer to write to")                              \
  X(AlreadyLocked,                    "the buffer is already locked")                        \
  X(LockOutsideBuffer,                "bytes outside the buffer")                            \
  X(NotLocked,                        "the buffer is not locked")                            \
  /* the overlay font */                                                                     \
  X(UnknownGlyphHeight,               "a glyph height outside 1 to 512 pixels")              \
  X(UnknownTextFormat,                "only format 0")
// clang-format on

enum class DeviceRule : std::int32_t {
  None = 0,  // no rule refused: a success, or a failure of the backend or a plan
#define HILLMESH_DEVICE_RULE_ENUM(name, words) name,
  HILLMESH_DEVICE_RULES(HILLMESH_DEVICE_RULE_ENUM)
#undef HILLMESH_DEVICE_RULE_ENUM
};

// The rule's identifier ("DepthOutsideRange"), "None" for none.
std::string_view DeviceRuleName(DeviceRule rule);
// D3DERR_INVALIDCALL carrying `rule`, described as "<call>: <the rule's words>", followed by
// " <detail>" when there is one ("SetRenderState: unknown fill mode 4").
Result Refuse(DeviceRule rule, std::string_view call, std::string_view detail = {});

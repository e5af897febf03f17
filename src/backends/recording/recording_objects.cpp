// The device, vertex buffer, texture and font of the recording double: each records its call,
// honours planned failures, checks what a real device checks, and keeps what was set.
// Nothing here draws or allocates beyond the buffers' bytes.
#include "backends/recording/recording_objects.h"

#include <cstring>
#include <utility>

namespace {

template <class T>
int ObjectId(const T* object) {
  if (object == nullptr) return 0;
  const auto* recorded = dynamic_cast<const RecordingObject*>(object);
  return recorded == nullptr ? -1 : recorded->Id();
}

template <class T>
std::string Describe(const char* kind, const T* object) {
  const int id = ObjectId(object);
  return id < 0 ? std::string("foreign ") + kind : FormatObject(kind, id);
}

std::string Join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

std::string Num(long long value) { return std::to_string(value); }

Result Invalid(std::string what) { return Fail(D3DERR_INVALIDCALL, std::move(what)); }

}  // namespace

// Unwritten bytes read 0xCD, so a test sees what a fill left out.
RecordingVertexBuffer::RecordingVertexBuffer(std::shared_ptr<RecordingWorld> world, UINT length)
    : RecordingObject(std::move(world), &LiveObjects::Buffers), bytes_(length, 0xCD) {}

UINT RecordingVertexBuffer::Length() const { return static_cast<UINT>(bytes_.size()); }

Result RecordingVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("Lock", Join({FormatObject("buffer", Id()), Num(offset),
                                               Num(size), Num(flags)}))) {
    return *planned;
  }
  if (data == nullptr) return world.Finish(Invalid("Lock: no pointer to write to"));
  if (locked_) return world.Finish(Invalid("Lock: the buffer is already locked"));
  const std::uint64_t length = bytes_.size();
  const std::uint64_t end = size == 0 ? length : std::uint64_t{offset} + size;
  if (offset > length || end > length) {
    return world.Finish(Invalid("Lock: bytes " + Num(offset) + " + " + Num(size) +
                                " lie beyond the buffer's " + std::to_string(length)));
  }
  locked_ = true;
  *data = bytes_.data() + offset;
  return world.Finish(Ok());
}

Result RecordingVertexBuffer::Unlock() {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("Unlock", FormatObject("buffer", Id()))) return *planned;
  if (!locked_) return world.Finish(Invalid("Unlock: the buffer is not locked"));
  locked_ = false;
  return world.Finish(Ok());
}

RecordingTexture::RecordingTexture(std::shared_ptr<RecordingWorld> world, UINT width,
                                   UINT height)
    : RecordingObject(std::move(world), &LiveObjects::Textures), width_(width), height_(height) {}

RecordingFont::RecordingFont(std::shared_ptr<RecordingWorld> world, FontHandle handle)
    : RecordingObject(std::move(world), &LiveObjects::Fonts), handle_(std::move(handle)) {}

Result RecordingFont::DrawText(D3DCOLOR color, std::string_view text, const RECT& rect,
                               DWORD format) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin(
          "DrawText", Join({FormatObject("font", Id()), FormatHex(color),
                            "\"" + std::string(text) + "\"", FormatRect(&rect), Num(format)}))) {
    return *planned;
  }
  world.Texts.push_back(DrawnText{this, color, std::string(text), rect, format});
  return world.Finish(Ok());
}

RecordingDevice::RecordingDevice(std::shared_ptr<RecordingWorld> world)
    : RecordingObject(std::move(world), &LiveObjects::Devices) {}

Result RecordingDevice::SetVertexShader(DWORD vertexFormat) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetVertexShader", Num(vertexFormat))) return *planned;
  world.State.VertexShader = vertexFormat;
  return world.Finish(Ok());
}

Result RecordingDevice::SetRenderState(std::int32_t state, DWORD value) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetRenderState", Join({Num(state), Num(value)}))) {
    return *planned;
  }
  world.State.RenderStates[state] = value;
  return world.Finish(Ok());
}

Result RecordingDevice::SetTextureStageState(DWORD stage, std::int32_t type, DWORD value) {
  RecordingWorld& world = World();
  if (auto planned =
          world.Begin("SetTextureStageState", Join({Num(stage), Num(type), Num(value)}))) {
    return *planned;
  }
  world.State.TextureStageStates[{stage, type}] = value;
  return world.Finish(Ok());
}

Result RecordingDevice::SetLight(DWORD index, const D3DLIGHT8& light) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetLight", Num(index))) return *planned;
  world.State.Lights[index] = light;
  return world.Finish(Ok());
}

Result RecordingDevice::LightEnable(DWORD index, BOOL enable) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("LightEnable", Join({Num(index), Num(enable)}))) {
    return *planned;
  }
  world.State.LightEnabled[index] = enable;
  return world.Finish(Ok());
}

Result RecordingDevice::SetTransform(std::int32_t type, const D3DMATRIX& matrix) {
  RecordingWorld& world = World();
  std::optional<Result> planned = world.Begin("SetTransform", Num(type));
  world.Calls.back().Floats.assign(&matrix.m[0][0], &matrix.m[0][0] + 16);
  if (planned) return *planned;
  world.State.Transforms[type] = matrix;
  return world.Finish(Ok());
}

Result RecordingDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetTexture", Join({Num(stage), Describe("texture", texture)}))) {
    return *planned;
  }
  world.State.Textures[stage] = texture;
  return world.Finish(Ok());
}

Result RecordingDevice::SetMaterial(const D3DMATERIAL8& material) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetMaterial", {})) return *planned;
  world.State.Material = material;
  return world.Finish(Ok());
}

Result RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin(
          "SetStreamSource", Join({Num(stream), Describe("buffer", buffer), Num(stride)}))) {
    return *planned;
  }
  world.State.StreamSources[stream] = StreamSourceState{buffer, stride};
  return world.Finish(Ok());
}

Result RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                              float z, DWORD stencil) {
  return World().Simple("Clear", Join({Num(count), rects == nullptr ? "none" : "rects", Num(flags),
                                       FormatHex(color), FormatFloat(z), Num(stencil)}));
}

Result RecordingDevice::BeginScene() {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("BeginScene", {})) return *planned;
  if (world.State.SceneOpen) return world.Finish(Invalid("BeginScene: a scene is already open"));
  world.State.SceneOpen = true;
  return world.Finish(Ok());
}

Result RecordingDevice::EndScene() {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("EndScene", {})) return *planned;
  if (!world.State.SceneOpen) return world.Finish(Invalid("EndScene: no scene is open"));
  world.State.SceneOpen = false;
  ++world.State.ScenesEnded;
  return world.Finish(Ok());
}

Result RecordingDevice::DrawPrimitive(std::int32_t primitiveType, UINT startVertex,
                                      UINT primitiveCount) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("DrawPrimitive", Join({Num(primitiveType), Num(startVertex),
                                                       Num(primitiveCount)}))) {
    return *planned;
  }
  const DeviceState& state = world.State;
  RecordedDraw draw;
  draw.PrimitiveType = primitiveType;
  draw.StartVertex = startVertex;
  draw.PrimitiveCount = primitiveCount;
  if (auto stream = state.StreamSources.find(0); stream != state.StreamSources.end()) {
    draw.Stream = stream->second;
  }
  if (auto texture = state.Textures.find(0); texture != state.Textures.end()) {
    draw.Texture = texture->second;
  }
  draw.Material = state.Material;
  if (auto fill = state.RenderStates.find(D3DRS_FILLMODE); fill != state.RenderStates.end()) {
    draw.FillMode = fill->second;
  }
  draw.VertexShader = state.VertexShader;
  world.Draws.push_back(draw);
  return world.Finish(Ok());
}

Result RecordingDevice::Present(const RECT* source, const RECT* destination, HWND windowOverride,
                                const void* dirtyRegion) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin(
          "Present", Join({FormatRect(source), FormatRect(destination),
                           windowOverride == nullptr ? "none" : "window",
                           dirtyRegion == nullptr ? "none" : "region"}))) {
    return *planned;
  }
  ++world.State.PresentedFrames;
  return world.Finish(Ok());
}

Result RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD vertexFormat,
                                           std::int32_t pool,
                                           std::shared_ptr<IDirect3DVertexBuffer8>& buffer) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("CreateVertexBuffer", Join({Num(length), Num(usage),
                                                            Num(vertexFormat), Num(pool)}))) {
    return *planned;
  }
  if (length == 0) return world.Finish(Invalid("CreateVertexBuffer: a size of 0 bytes"));
  if (world.BufferYieldsNone) {
    buffer.reset();
  } else {
    buffer = std::make_shared<RecordingVertexBuffer>(WorldRef(), length);
  }
  return world.Finish(Ok());
}

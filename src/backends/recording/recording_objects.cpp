// The device, vertex buffer, texture and font of the recording double: each records its call,
// honours planned failures and leaves the checks, and the record of what was set, to the rules
// that every backend shares. Nothing here draws or allocates beyond the buffers' bytes.
#include "backends/recording/recording_objects.h"

#include <cstring>
#include <utility>

namespace hillmesh {

namespace {

// Wraps the shared rules in three steps: Begin lists the call with its arguments and may hand back
// a planned failure, the base class's method of the same name checks and applies the call, and
// Finish takes the result on its way to the caller. Calls that pass the rules come back into the
// Checked overrides, which note texts and resets, make buffers or do nothing. Because Begin runs
// first, refused calls are listed too; because its failure returns early, a planned failure leaves
// the rules' state alone.
template <class T>
int ObjectId(const T* object) {
  // Null gives 0 and a foreign object -1, so that Describe can tell them apart in the recorded
  // arguments.
  if (object == nullptr) return 0;
  const auto* recorded = dynamic_cast<const RecordingObject*>(object);
  return recorded == nullptr ? -1 : recorded->Id();
}

template <class T>
std::string Describe(const char* kind, const T* object) {
  const int id = ObjectId(object);
  return id < 0 ? std::string("foreign ") + kind : FormatObject(kind, id);
}

// Join({"137", "1"}) gives "137, 1". The separator depends on the text so far, so an empty first
// part would leave no comma behind it.
std::string Join(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

// The wide parameter keeps a DWORD unsigned in the text: 0xFFFFFFFF becomes 4294967295, not -1.
std::string Num(long long value) { return std::to_string(value); }

}  // namespace

// Unwritten bytes read 0xCD, so a test sees what a fill left out.
RecordingVertexBuffer::RecordingVertexBuffer(std::shared_ptr<RecordingWorld> world, UINT length)
    : DeviceVertexBuffer(world.get(), std::vector<BYTE>(length, 0xCD)),
      RecordingObject(std::move(world), &LiveObjects::Buffers) {}

Result RecordingVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin(
          "Lock", Join({FormatObject("buffer", Id()), Num(offset), Num(size), Num(flags)}))) {
    // The rules never see this call, so no lock is taken and *data is left as the caller had it.
    return *planned;
  }
  // The base class's name is needed here: a plain Lock would call this override again without end.
  return world.Finish(DeviceVertexBuffer::Lock(offset, size, data, flags));
}

Result RecordingVertexBuffer::Unlock() {
  RecordingWorld& world = World();
  // A planned failure leaves the buffer locked, since the rules' Unlock does not run.
  if (auto planned = world.Begin("Unlock", FormatObject("buffer", Id()))) return *planned;
  return world.Finish(DeviceVertexBuffer::Unlock());
}

// The bytes written under a lock are already in the buffer's own memory, so there is nowhere
// further to send them.
Result RecordingVertexBuffer::Upload(UINT /*offset*/, UINT /*size*/) { return Ok(); }

// Bases are initialised in the order the class declares them, so DeviceTexture has to come before
// RecordingObject: it reads world.get(), and the second base then moves world away. The vertex
// buffer and the device rely on the same order.
RecordingTexture::RecordingTexture(std::shared_ptr<RecordingWorld> world, UINT width, UINT height)
    : DeviceTexture(world.get(), width, height),
      RecordingObject(std::move(world), &LiveObjects::Textures) {}

RecordingFont::RecordingFont(std::shared_ptr<RecordingWorld> world, FontHandle handle)
    : RecordingObject(std::move(world), &LiveObjects::Fonts), handle_(std::move(handle)) {}

Result RecordingFont::DrawText(D3DCOLOR color, std::string_view text, const RECT& rect,
                               DWORD format) {
  RecordingWorld& world = World();
  // The text goes between quotes as it is, without escapes, so a quote inside it appears unchanged
  // in Args.
  if (auto planned = world.Begin(
          "DrawText", Join({FormatObject("font", Id()), FormatHex(color),
                            "\"" + std::string(text) + "\"", FormatRect(&rect), Num(format)}))) {
    return *planned;
  }
  return world.Finish(FontRules::DrawText(color, text, rect, format));
}

// Runs once FontRules has accepted the text, so refused or planned-to-fail calls add nothing to
// Texts. The characters are copied because the view may not outlive the call.
Result RecordingFont::DrawTextChecked(D3DCOLOR color, std::string_view text, const RECT& rect) {
  // The rules let format 0 through only.
  World().Texts.push_back(DrawnText{this, color, std::string(text), rect, 0});
  return Ok();
}

RecordingDevice::RecordingDevice(std::shared_ptr<RecordingWorld> world, bool hasDepthBuffer)
    : DeviceRules(world.get(), hasDepthBuffer),
      RecordingObject(std::move(world), &LiveObjects::Devices) {
  // The newest device takes over the world's pointer, even while an older one is still alive.
  World().Device = this;
}

RecordingDevice::~RecordingDevice() {
  RecordingWorld& world = World();
  // If device A is made, then B, and A is destroyed last or first, only the current one, B, may
  // clear the pointer; A's end must not hide B's record.
  if (world.Device == this) {
    // The record is copied here because it is part of the device and goes with it.
    world.LastRecord = Recorded();
    world.Device = nullptr;
  }
}

Result RecordingDevice::SetVertexShader(DWORD vertexFormat) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetVertexShader", Num(vertexFormat))) return *planned;
  return world.Finish(DeviceRules::SetVertexShader(vertexFormat));
}

Result RecordingDevice::SetRenderState(std::int32_t state, DWORD value) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetRenderState", Join({Num(state), Num(value)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::SetRenderState(state, value));
}

Result RecordingDevice::SetTextureStageState(DWORD stage, std::int32_t type, DWORD value) {
  RecordingWorld& world = World();
  if (auto planned =
          world.Begin("SetTextureStageState", Join({Num(stage), Num(type), Num(value)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::SetTextureStageState(stage, type, value));
}

Result RecordingDevice::SetLight(DWORD index, const D3DLIGHT8& light) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetLight", Num(index))) return *planned;
  return world.Finish(DeviceRules::SetLight(index, light));
}

Result RecordingDevice::LightEnable(DWORD index, BOOL enable) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("LightEnable", Join({Num(index), Num(enable)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::LightEnable(index, enable));
}

Result RecordingDevice::SetTransform(std::int32_t type, const D3DMATRIX& matrix) {
  RecordingWorld& world = World();
  // The plan is held rather than tested at once, so that the matrix is attached to the call even
  // when it is planned to fail.
  std::optional<Result> planned = world.Begin("SetTransform", Num(type));
  // Begin has just added this call, so it is the last in the list; anything recorded in between
  // would receive the matrix instead. The 16 entries run row by row, so Floats[4] is m[1][0].
  world.Calls.back().Floats.assign(&matrix.m[0][0], &matrix.m[0][0] + 16);
  if (planned) return *planned;
  return world.Finish(DeviceRules::SetTransform(type, matrix));
}

Result RecordingDevice::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
  RecordingWorld& world = World();
  // A null texture is passed on as well, and a foreign one is listed as "foreign texture" before
  // the rules judge it.
  if (auto planned = world.Begin("SetTexture", Join({Num(stage), Describe("texture", texture)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::SetTexture(stage, texture));
}

Result RecordingDevice::SetMaterial(const D3DMATERIAL8& material) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetMaterial", {})) return *planned;
  return world.Finish(DeviceRules::SetMaterial(material));
}

Result RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("SetStreamSource",
                                 Join({Num(stream), Describe("buffer", buffer), Num(stride)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::SetStreamSource(stream, buffer, stride));
}

Result RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                              float z, DWORD stencil) {
  RecordingWorld& world = World();
  // Rectangles are listed only as present or absent; their coordinates do not reach Args.
  if (auto planned =
          world.Begin("Clear", Join({Num(count), rects == nullptr ? "none" : "rects", Num(flags),
                                     FormatHex(color), FormatFloat(z), Num(stencil)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::Clear(count, rects, flags, color, z, stencil));
}

Result RecordingDevice::BeginScene() {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("BeginScene", {})) return *planned;
  return world.Finish(DeviceRules::BeginScene());
}

Result RecordingDevice::EndScene() {
  RecordingWorld& world = World();
  // A planned failure returns before the rules' EndScene, so the rules still hold the scene open
  // and ScenesEnded stays put.
  if (auto planned = world.Begin("EndScene", {})) return *planned;
  const Result result = DeviceRules::EndScene();
  // Only an end the rules accepted counts, so an EndScene they refuse is listed without raising
  // the number.
  if (result.Succeeded()) ++world.ScenesEnded;
  return world.Finish(result);
}

Result RecordingDevice::DrawPrimitive(std::int32_t primitiveType, UINT startVertex,
                                      UINT primitiveCount) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin(
          "DrawPrimitive", Join({Num(primitiveType), Num(startVertex), Num(primitiveCount)}))) {
    return *planned;
  }
  const Result result = DeviceRules::DrawPrimitive(primitiveType, startVertex, primitiveCount);
  // A refused draw keeps its failure code in the call list but gets no entry in Draws, so the two
  // lists need not match in length.
  if (result.Failed()) return world.Finish(result);
  RecordedDraw draw;
  draw.PrimitiveType = primitiveType;
  draw.StartVertex = startVertex;
  draw.PrimitiveCount = primitiveCount;
  // A full copy, so that state set after this draw does not change what the entry shows.
  draw.State = Recorded();
  // The record holds weak references, so a released object gives null here. The raw pointer does
  // not keep the buffer alive and must not be followed later.
  draw.Buffer = draw.State.Stream.lock().get();
  draw.Texture = draw.State.Texture.lock().get();
  world.Draws.push_back(std::move(draw));
  return world.Finish(result);
}

Result RecordingDevice::Present(const RECT* source, const RECT* destination, HWND windowOverride,
                                const void* dirtyRegion) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("Present", Join({FormatRect(source), FormatRect(destination),
                                                  windowOverride == nullptr ? "none" : "window",
                                                  dirtyRegion == nullptr ? "none" : "region"}))) {
    return *planned;
  }
  const Result result = DeviceRules::Present(source, destination, windowOverride, dirtyRegion);
  // Counted here and not in PresentChecked, once the rules' final result is known.
  if (result.Succeeded()) ++world.PresentedFrames;
  return world.Finish(result);
}

Result RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD vertexFormat,
                                           std::int32_t pool,
                                           std::shared_ptr<IDirect3DVertexBuffer8>& buffer) {
  RecordingWorld& world = World();
  if (auto planned = world.Begin("CreateVertexBuffer",
                                 Join({Num(length), Num(usage), Num(vertexFormat), Num(pool)}))) {
    return *planned;
  }
  // When the rules accept the request, the buffer itself comes from CreateVertexBufferChecked
  // below.
  return world.Finish(DeviceRules::CreateVertexBuffer(length, usage, vertexFormat, pool, buffer));
}

// Nothing to draw, clear or show: the calls and their outcomes are the record.
Result RecordingDevice::DrawChecked(DeviceVertexBuffer& /*buffer*/, std::int32_t /*type*/,
                                    UINT /*startVertex*/, UINT /*primitiveCount*/,
                                    std::uint64_t /*vertexCount*/) {
  return Ok();
}

Result RecordingDevice::ClearChecked(DWORD /*count*/, const D3DRECT* /*rects*/, DWORD /*flags*/,
                                     D3DCOLOR /*color*/, float /*z*/) {
  return Ok();
}

Result RecordingDevice::Reset(D3DPRESENT_PARAMETERS& parameters) {
  RecordingWorld& world = World();
  // Args hold just the back buffer's width and height, such as "800, 600"; the full parameters are
  // kept by ResetChecked.
  if (auto planned = world.Begin(
          "Reset", Join({Num(parameters.BackBufferWidth), Num(parameters.BackBufferHeight)}))) {
    return *planned;
  }
  return world.Finish(DeviceRules::Reset(parameters));
}

Result RecordingDevice::PresentChecked() { return Ok(); }

Result RecordingDevice::ResetChecked(D3DPRESENT_PARAMETERS& parameters) {
  // Stores a copy of the parameters as they stand once the rules have passed them, so later
  // changes by the caller do not reach Resets.
  World().Resets.push_back(parameters);
  return Ok();
}

Result RecordingDevice::CreateVertexBufferChecked(UINT length,
                                                  std::shared_ptr<IDirect3DVertexBuffer8>& buffer) {
  // Success with a null buffer lets a test check that the caller looks at the pointer as well as
  // the result.
  if (World().BufferYieldsNone) {
    buffer.reset();
  } else {
    // The buffer shares ownership of the world, so it can still record calls after the device and
    // the RecordingGraphics are gone.
    buffer = std::make_shared<RecordingVertexBuffer>(WorldRef(), length);
  }
  return Ok();
}

}  // namespace hillmesh

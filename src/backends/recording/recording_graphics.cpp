// The test-facing side of the recording double: the root factory, plans, configuration and
// read-back of one world. Holds no device behaviour itself.
#include "backends/recording/recording_graphics.h"

#include <string>
#include <utility>

#include "backends/recording/recording_objects.h"

namespace hillmesh {

namespace {

// Gives a test both ends of one shared world: plans and settings go in, and counts, lists and
// records are read back. The root object made through Factory receives the same world, and the
// recording objects write into it as they are called. Plans pile up and stay, while ClearCalls
// empties three lists alone. Readers that return references show the live world, so what they show
// changes with later calls.
template <class T>
int ObjectId(const T* object) {
  // The cast goes across from the interface to RecordingObject, and a null pointer casts to null,
  // so null and foreign objects both give 0.
  const auto* recorded = dynamic_cast<const RecordingObject*>(object);
  return recorded == nullptr ? 0 : recorded->Id();
}

}  // namespace

RecordingGraphics::RecordingGraphics() : world_(std::make_shared<RecordingWorld>()) {}

RecordingGraphics::~RecordingGraphics() = default;

std::function<Result(std::shared_ptr<IDirectX8>&)> RecordingGraphics::Factory() {
  // The closure copies the shared pointer rather than this, so a stored factory keeps the world
  // alive even after the RecordingGraphics is gone.
  std::shared_ptr<RecordingWorld> world = world_;
  return [world](std::shared_ptr<IDirectX8>& out) -> Result {
    // A planned failure returns before out is assigned, so the caller's pointer keeps what it
    // held.
    if (std::optional<Result> planned = world->Begin("CreateDirectX", {})) return *planned;
    out = MakeRecordingDirectX(world);
    return world->Finish(Ok());
  };
}

void RecordingGraphics::FailCall(std::string op, int nth, HRESULT code, std::string description) {
  // The false is FromThenOn: this plan is for call nth alone, where FailFrom passes true.
  world_->Plans.push_back(PlannedFailure{std::move(op), nth, false, code, std::move(description)});
}

void RecordingGraphics::FailFrom(std::string op, int nth, HRESULT code, std::string description) {
  world_->Plans.push_back(PlannedFailure{std::move(op), nth, true, code, std::move(description)});
}

std::vector<std::string> RecordingGraphics::UnfiredPlans() const {
  std::vector<std::string> unfired;
  for (const PlannedFailure& plan : world_->Plans) {
    // One hit is enough: a FailFrom plan counts as fired after its first failure.
    if (plan.Fired > 0) continue;
    unfired.push_back(plan.Op + " #" + std::to_string(plan.Nth) + (plan.FromThenOn ? " on" : ""));
  }
  return unfired;
}

void RecordingGraphics::SetHalMissing(bool missing) { world_->HalMissing = missing; }
void RecordingGraphics::SetRefMissing(bool missing) { world_->RefMissing = missing; }

// Every type other than D3DDEVTYPE_HAL sets the reference device's caps.
void RecordingGraphics::SetDevCaps(std::int32_t deviceType, DWORD devCaps) {
  (deviceType == D3DDEVTYPE_HAL ? world_->HalDevCaps : world_->RefDevCaps) = devCaps;
}

void RecordingGraphics::SetDisplayMode(const D3DDISPLAYMODE& mode) { world_->DisplayMode = mode; }
void RecordingGraphics::SetBufferYieldsNone(bool yieldsNone) {
  world_->BufferYieldsNone = yieldsNone;
}

void RecordingGraphics::AddTexture(std::string path, UINT width, UINT height) {
  world_->TextureFiles[std::move(path)] = TextureConfig{width, height};
}

void RecordingGraphics::AddAnyTexture(UINT width, UINT height) {
  world_->AnyTexture = TextureConfig{width, height};
}

void RecordingGraphics::SetFontFails(HRESULT code, std::string description) {
  world_->FontFailure = Fail(code, std::move(description));
}

void RecordingGraphics::SetErrorStringFails(HRESULT code, std::string description) {
  world_->ErrorStringFailure = Fail(code, std::move(description));
}

const std::vector<RecordedCall>& RecordingGraphics::Calls() const { return world_->Calls; }

std::vector<std::string> RecordingGraphics::Ops() const {
  std::vector<std::string> ops;
  ops.reserve(world_->Calls.size());
  for (const RecordedCall& call : world_->Calls) ops.push_back(call.Op);
  return ops;
}

int RecordingGraphics::Count(std::string_view op) const {
  int count = 0;
  for (const RecordedCall& call : world_->Calls) count += call.Op == op ? 1 : 0;
  return count;
}

// To step through repeated calls, pass the last index plus one as from; a from at or past the end
// skips the loop and gives -1.
std::ptrdiff_t RecordingGraphics::IndexOf(std::string_view op, std::string_view args,
                                          std::size_t from) const {
  const std::vector<RecordedCall>& calls = world_->Calls;
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (calls[i].Op == op && (args.empty() || calls[i].Args == args)) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

const DeviceRecord& RecordingGraphics::Record() const {
  // The device clears this pointer as it dies, after copying its record to LastRecord. A reference
  // taken while it lived points into that device, so ask again afterwards.
  return world_->Device != nullptr ? world_->Device->Recorded() : world_->LastRecord;
}

int RecordingGraphics::ScenesEnded() const { return world_->ScenesEnded; }
int RecordingGraphics::PresentedFrames() const { return world_->PresentedFrames; }
const std::vector<D3DPRESENT_PARAMETERS>& RecordingGraphics::Resets() const {
  return world_->Resets;
}

const std::optional<DeviceRequest>& RecordingGraphics::LastDeviceRequest() const {
  return world_->LastRequest;
}

const std::vector<RecordedDraw>& RecordingGraphics::Draws() const { return world_->Draws; }
const std::vector<DrawnText>& RecordingGraphics::Texts() const { return world_->Texts; }
LiveObjects RecordingGraphics::Live() const { return world_->Live; }

// Indexes from IndexOf and counts start afresh after this, but ScenesEnded, PresentedFrames,
// Resets and LastDeviceRequest carry on.
void RecordingGraphics::ClearCalls() {
  world_->Calls.clear();
  world_->Draws.clear();
  world_->Texts.clear();
}

int RecordingGraphics::IdOf(const IDirect3DVertexBuffer8* buffer) { return ObjectId(buffer); }
int RecordingGraphics::IdOf(const IDirect3DTexture8* texture) { return ObjectId(texture); }
int RecordingGraphics::IdOf(const ID3DXFont* font) { return ObjectId(font); }

const std::vector<BYTE>* RecordingGraphics::BytesOf(const IDirect3DVertexBuffer8* buffer) {
  const auto* recorded = dynamic_cast<const RecordingVertexBuffer*>(buffer);
  return recorded == nullptr ? nullptr : &recorded->Bytes();
}

}  // namespace hillmesh

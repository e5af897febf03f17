// The shared world behind the recording double: the call list, the failure plans, the
// configuration and where to read the device's record. Every recording object holds the world it
// belongs to, so the world outlives the last of them. Internal to the double; tests use
// RecordingGraphics.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/recording/recording_graphics.h"

namespace hillmesh {

struct PlannedFailure {
  std::string Op;
  int Nth = 1;              // 1-based count among this operation's calls
  bool FromThenOn = false;  // fail the Nth and every later call
  HRESULT Code = E_FAIL;
  std::string Description;
  int Fired = 0;  // calls it made fail so far
};

struct TextureConfig {
  UINT Width = 0;   // texels
  UINT Height = 0;  // texels
};

struct RecordingWorld {
  std::vector<RecordedCall> Calls;
  std::map<std::string, int, std::less<>> CallCounts;  // calls so far per operation
  std::vector<PlannedFailure> Plans;

  bool HalMissing = false;
  bool RefMissing = false;
  DWORD HalDevCaps = 0;
  DWORD RefDevCaps = 0;
  D3DDISPLAYMODE DisplayMode{1024, 768, 60, D3DFMT_X8R8G8B8};
  bool BufferYieldsNone = false;
  std::map<std::string, TextureConfig> TextureFiles;
  std::optional<TextureConfig> AnyTexture;
  std::optional<Result> FontFailure;
  std::optional<Result> ErrorStringFailure;

  // The last device made while it lives; the record it held last once it is gone.
  const DeviceRules* Device = nullptr;
  DeviceRecord LastRecord;
  int ScenesEnded = 0;
  int PresentedFrames = 0;
  std::vector<D3DPRESENT_PARAMETERS> Resets;  // as each reset that passed the rules was given
  std::optional<DeviceRequest> LastRequest;
  std::vector<RecordedDraw> Draws;
  std::vector<DrawnText> Texts;
  LiveObjects Live;
  int NextId = 1;

  // Counts the call and appends it; returns the planned failure for it, if any. The caller
  // either returns that failure at once or finishes the call and stores its outcome with
  // Finish (the entry's index is Calls.size() - 1 until the next Begin).
  std::optional<Result> Begin(std::string op, std::string args);
  Result Finish(Result result);
  // Begin, then Finish with `result` unless a plan overrides it.
  Result Simple(std::string op, std::string args, Result result = Ok());
};

// Formatting of Args.
std::string FormatHex(DWORD value);
std::string FormatFloat(float value);
std::string FormatRect(const RECT* rect);
std::string FormatObject(const char* kind, int id);

// One of LiveObjects' counts.
using LiveCount = int LiveObjects::*;

// Base of every recording object: its world and its Id.
class RecordingObject {
 public:
  // `counter` names the live count of this kind of object.
  RecordingObject(std::shared_ptr<RecordingWorld> world, LiveCount counter);
  virtual ~RecordingObject();
  RecordingObject(const RecordingObject&) = delete;
  RecordingObject& operator=(const RecordingObject&) = delete;

  int Id() const { return id_; }

 protected:
  RecordingWorld& World() { return *world_; }
  const std::shared_ptr<RecordingWorld>& WorldRef() const { return world_; }

 private:
  std::shared_ptr<RecordingWorld> world_;
  int* liveCounter_;
  int id_;
};

// The root object, as made by RecordingGraphics::Factory.
std::shared_ptr<IDirectX8> MakeRecordingDirectX(std::shared_ptr<RecordingWorld> world);

}  // namespace hillmesh

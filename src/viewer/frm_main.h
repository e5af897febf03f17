// The main window's application state: every object, transform, counter and the one patch,
// in this order, all zeroed before Load runs. The procedures of every layer work on it.
// Members are destroyed in reverse order, so the patch's buffer and texture and the font go
// before the device that made them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/degrees.h"
#include "mesh/vertex_list.h"
#include "model/patch.h"
#include "model/sampled_grids.h"
#include "platform/d3d8.h"
#include "platform/window_system.h"

namespace hillmesh {

struct frmMain {
  // The state of the program of `row`: its patch has the row's degree.
  explicit frmMain(const DegreeRow& row) : Terrain(row.Degree), Row(row) {}

  std::shared_ptr<IDirectX8> DirectX;
  std::shared_ptr<IDirect3D8> Direct3D;
  std::shared_ptr<ID3DX8> D3DXObject;
  std::shared_ptr<IDirect3DDevice8> Device;
  bool Running = false;
  bool TextureEnabled = false;
  bool Paused = false;
  D3DMATRIX ProjectionMatrix{};
  D3DMATRIX ViewMatrix{};
  D3DMATRIX WorldMatrix{};
  std::int32_t FrameCount = 0;
  std::int32_t FramesPerSecond = 0;
  std::int32_t LastFpsTick = 0;   // tick count, milliseconds
  std::int32_t UpdateTimeMs = 0;  // milliseconds
  std::shared_ptr<ID3DXFont> OverlayFont;
  std::shared_ptr<SystemFont> FontInterface;  // the same object as FontDescription
  RECT TextRect{};                            // pixels of the back buffer
  std::shared_ptr<SystemFont> FontDescription;
  Patch Terrain;

  // Not application state: which program this is (its degree, start level and whether its
  // updates show progress), the window this state belongs to, and where the DirectX root
  // object comes from (the OpenGL backend in the programs, the recording double in tests).
  DegreeRow Row;
  WindowSystem* Window = nullptr;
  std::function<Result(std::shared_ptr<IDirectX8>&)> CreateDirectX;

  // Bookkeeping of the geometry update: the reason its last run failed (for the start-up
  // message), and the guard that turns a level change during its own event processing into
  // one more run instead of a second update inside the first.
  Result LastUpdateError;
  // Why CreateDevice gave no device: the update that fails for want of one reports this.
  Result DeviceError;
  // The presentation parameters the device was made with, as it filled them in; a change of
  // resolution resets the device with them at the window's new size.
  D3DPRESENT_PARAMETERS PresentParameters{};
  bool UpdateInProgress = false;
  // Whether the frame rate has been refreshed yet: the first refresh comes at the first frame
  // whatever the tick count reads, which a difference to LastFpsTick's 0 cannot tell once the
  // tick has passed 2^31 (after 24.9 days of uptime).
  bool FpsRefreshed = false;
  bool UpdateAgain = false;
  // What one geometry update hands the next, so that an update asks for no memory it had
  // before: the triangle list (emptied at each start, its room kept) and the sampled grids of
  // the levels lately built (kept while the control heights stay).
  VertexList UpdateList;
  SampledGrids Grids;
  // The user's decimal separator for the progress caption (set by main from the C locale).
  std::string DecimalSeparator = ".";
};

}  // namespace hillmesh

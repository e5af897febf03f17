// A main-window state wired to the recording graphics double and the scripted window system,
// for the unit tests of the viewer's procedures. Nothing here draws or opens a window.
#pragma once

#include <cstring>
#include <vector>

#include "backends/recording/recording_graphics.h"
#include "viewer/frm_main.h"
#include "model/degrees.h"
#include "viewer/viewer.h"
#include "backends/scripted/scripted_window_system.h"
#include "mesh/vertex_list.h"

namespace hillmesh {

struct ScriptedApp {
  // Declared before the state, so the state (and the objects it holds) goes first.
  RecordingGraphics Graphics;
  ScriptedWindowSystem Window;
  frmMain App;

  // The program of `degree` as the degree table has it, or a row of the test's own.
  explicit ScriptedApp(int degree) : ScriptedApp(RowOfDegree(degree)) {}
  explicit ScriptedApp(const DegreeRow& row) : App(row) {
    Window.SetTick(100000);
    App.Window = &Window;
    App.CreateDirectX = Graphics.Factory();
    WireHandlers(App);
  }
};

// The sixteen entries row by row, as the recording double lists a SetTransform.
inline std::vector<float> MatrixEntries(const D3DMATRIX& m) {
  std::vector<float> out(16);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(r * 4 + c)] = m.m[r][c];
  }
  return out;
}

inline std::vector<BYTE> BytesOfList(const VertexList& list) {
  std::vector<BYTE> bytes(list.size() * sizeof(PatchVertex));
  if (!bytes.empty()) std::memcpy(bytes.data(), list.data(), bytes.size());
  return bytes;
}

inline std::vector<BYTE> BufferBytes(const std::shared_ptr<IDirect3DVertexBuffer8>& buffer) {
  const std::vector<BYTE>* bytes = RecordingGraphics::BytesOf(buffer.get());
  return bytes != nullptr ? *bytes : std::vector<BYTE>{};
}

}  // namespace hillmesh

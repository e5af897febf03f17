// One frame: clear, the patch from its vertex buffer, the four overlay lines, present. A failed
// step ends the frame, stops the run loop and shows one "Error Report" box. It uploads nothing
// and sets no state that Initialise fixed, except what the patch draw itself needs.
#pragma once

#include <string>

#include "platform/d3d8.h"
#include "viewer/frm_main.h"

namespace hillmesh {

inline constexpr D3DCOLOR OverlayColour = 0xFFFFCC00;  // opaque amber

// "An error has occured: <name> (<signed code>: <description>)", or the failure of building it
// (the error string needs the D3DX object).
Result ErrorReportText(ID3DX8* d3dx, const Result& failure, std::string& text);

// The frame's steps in order; the first failure is returned and the rest is not done.
Result RenderSteps(frmMain& app);

// Draws one frame. A failed frame clears Running and is reported in a message box; only when
// the report itself cannot be built or shown does a failure come back to the caller.
Result Render(frmMain& app);

}  // namespace hillmesh

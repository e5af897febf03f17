// Rebuilds the patch's vertex buffer for its current level of detail: triangle list, buffer
// creation and fill, the elapsed time, and in the progress builds the caption and event
// processing after each row. It draws nothing and shows no message.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/d3d8.h"
#include "records/patch_vertex.h"
#include "mesh/tessellate.h"
#include "mesh/vertex_list.h"

// The caption after row `row` of an update at level `lod` (> 0): row / lod * 100 rounded to
// four decimals, shortest form, with `decimalSeparator`, then "% complete".
std::string ProgressText(std::int32_t row, std::int32_t lod, std::string_view decimalSeparator);

// Milliseconds from `start` to `now` on the 32-bit tick counter, right across a wrap.
inline std::int32_t TickDifference(std::int32_t now, std::int32_t start) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                   static_cast<std::uint32_t>(start));
}

// Why an update made no buffer although the device reported success.
inline constexpr std::string_view NoVertexBufferDescription = "no vertex buffer was created";

// One build at the level the patch has when it starts. On failure the reason is left in
// app.LastUpdateError and UpdateTimeMs holds the elapsed time of the failed attempt; a failed
// fill also leaves no buffer and a triangle count of 0.
template <class App, class PatchType>
bool UpdateGeometryOnce(App& app, PatchType& patch) {
  auto& window = *app.Window;
  const std::int32_t start = window.GetTickCount();
  app.UpdateTimeMs = start;
  patch.VertexBuffer.reset();
  patch.TriangleCount = 0;

  const auto fail = [&](const Result& failure) {
    app.UpdateTimeMs = TickDifference(window.GetTickCount(), start);
    app.LastUpdateError = failure;
    return false;
  };

  VertexList list;
  const std::int32_t lod = patch.LOD;
  bool built = false;
  try {
    built = TessellatePatch(patch, lod, list, patch.TriangleCount, [&](std::int32_t row) {
      if constexpr (App::VariantType::ProgressCaption) {
        if (lod > 0) {
          // A caption that cannot be set costs the user only the progress display.
          (void)window.SetCaption(ProgressText(row, lod, app.DecimalSeparator));
        }
        window.ProcessPendingEvents();
      }
    });
  } catch (const std::bad_alloc&) {
    built = false;  // the sampler's tables could not be had
  }
  if (!built) {
    return fail(Fail(E_OUTOFMEMORY, "not enough memory for the triangle list"));
  }
  if (!app.Device) {
    // The device's own reason when it could not be made, rather than a bare empty reference.
    return fail(app.DeviceError.Failed() ? app.DeviceError : Fail(E_POINTER));
  }

  const UINT bytes = static_cast<UINT>(patch.TriangleCount) * BytesPerTriangle;
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  const Result created =
      app.Device->CreateVertexBuffer(bytes, 0, PatchVertexFormat, D3DPOOL_DEFAULT, buffer);
  if (created.Failed()) {
    return fail(created);
  }
  patch.VertexBuffer = std::move(buffer);
  if (!patch.VertexBuffer) {
    return fail(Fail(E_FAIL, std::string(NoVertexBufferDescription)));
  }
  // A buffer whose lock or copy failed holds no triangles: it is dropped like one that could
  // not be created, so that nothing draws bytes that were never written.
  const Result filled = FillVertexBuffer(patch.VertexBuffer.get(), 0, bytes, 0, list.data());
  if (filled.Failed()) {
    patch.VertexBuffer.reset();
    patch.TriangleCount = 0;
    return fail(filled);
  }

  app.UpdateTimeMs = TickDifference(window.GetTickCount(), start);
  app.LastUpdateError = Ok();
  return true;
}

// The geometry update. A level change that arrives during the update's own event processing
// does not start a second build inside this one (it would mix two levels in one buffer): it
// only asks for another run, and this call builds again at the new level before it returns.
template <class App, class PatchType>
bool UpdateGeometry(App& app, PatchType& patch) {
  if (app.UpdateInProgress) {
    app.UpdateAgain = true;
    return false;
  }
  app.UpdateInProgress = true;
  bool updated = false;
  do {
    app.UpdateAgain = false;
    updated = UpdateGeometryOnce(app, patch);
  } while (app.UpdateAgain);
  app.UpdateInProgress = false;
  return updated;
}

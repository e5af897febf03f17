// The geometry update and its progress caption: the percentage in its shortest four-decimal
// form with the user's separator.
#include "viewer/geometry_update.h"

#include <charconv>
#include <memory>
#include <new>

#include "platform/d3d8.h"
#include "records/patch_vertex.h"
#include "mesh/tessellate.h"
#include "mesh/vertex_list.h"

namespace hillmesh {

std::string ProgressText(std::int32_t row, std::int32_t lod, std::string_view decimalSeparator) {
  // The quotient first, then times 100, in double: the other order gives other last digits.
  const double percent = static_cast<double>(row) / static_cast<double>(lod) * 100.0;
  char digits[64];
  // Fixed notation never writes an exponent; four places is the rounding the caption shows.
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, percent, std::chars_format::fixed, 4);
  std::string number = error == std::errc{} ? std::string(digits, end) : std::string("0");
  const std::size_t point = number.find('.');
  if (point != std::string::npos) {
    std::size_t last = number.find_last_not_of('0');
    if (last == point) {
      number.erase(point);
    } else {
      number.erase(last + 1);
      number.replace(point, 1, decimalSeparator);
    }
  }
  if (number == "-0") {
    number = "0";
  }
  return number + "% complete";
}

bool UpdateGeometryOnce(frmMain& app, Patch& patch) {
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

  VertexList& list = app.UpdateList;
  list.clear();
  const std::int32_t lod = patch.LOD;
  bool built = false;
  try {
    // Two captures only: the hook then fits in the function object without an allocation.
    built = TessellatePatch(
        patch, lod, list, patch.TriangleCount,
        [&app, lod](std::int32_t row) {
          if (app.Row.ProgressCaption) {
            if (lod > 0) {
              // A caption that cannot be set costs the user only the progress display.
              (void)app.Window->SetCaption(ProgressText(row, lod, app.DecimalSeparator));
            }
            app.Window->ProcessPendingEvents();
          }
        },
        &app.Grids);
  } catch (const std::bad_alloc&) {
    built = false;  // the sampler's tables or the level's grid could not be had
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

bool UpdateGeometry(frmMain& app, Patch& patch) {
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

}  // namespace hillmesh

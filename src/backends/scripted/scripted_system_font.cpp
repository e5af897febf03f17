// Recording a font's name and size and making a handle from them.
#include "backends/scripted/scripted_system_font.h"

#include <cmath>
#include <utility>

namespace hillmesh {

// Each method raises its public counter and then asks the shared failures for a result, so failed
// calls are counted too but leave the name, size or the caller's handle unchanged.
ScriptedSystemFont::ScriptedSystemFont(std::shared_ptr<ScriptedFailures> failures,
                                       std::function<float()> dpi)
    : failures_(std::move(failures)), dpi_(std::move(dpi)) {}

Result ScriptedSystemFont::SetName(std::string_view faceName) {
  ++SetNameCalls;
  Result result = failures_->Count("SetName");
  if (result.Succeeded()) Name = std::string(faceName);
  return result;
}

Result ScriptedSystemFont::SetSize(float points) {
  ++SetSizeCalls;
  Result result = failures_->Count("SetSize");
  if (result.Succeeded()) Points = points;
  return result;
}

Result ScriptedSystemFont::GetHandle(FontHandle& handle) {
  ++GetHandleCalls;
  Result result = failures_->Count("GetHandle");
  if (result.Succeeded()) {
    handle.File = "/scripted/fonts/" + Name;
    const double dpi = dpi_ ? dpi_() : 96.0;
    // Rounds to whole pixels: the starting 8 points give 10.67, so 11, at 96 dpi, and 16 at 144
    // dpi.
    handle.PixelHeight = static_cast<int>(std::lround(Points * dpi / 72.0));
  }
  return result;
}

}  // namespace hillmesh

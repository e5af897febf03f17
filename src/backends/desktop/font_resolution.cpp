// Face name to font file through fontconfig, with the configuration read ahead; points to
// pixels.
#include "backends/desktop/font_resolution.h"

#include <cmath>
#include <system_error>

#include "backends/desktop/display_resolution.h"

namespace hillmesh {

namespace {

std::future<FcConfig*> StartLoading() {
  try {
    return std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); });
  } catch (const std::system_error&) {
    return {};  // no thread: Take reads the configuration itself
  }
}

}  // namespace

FontConfigurationLoad::FontConfigurationLoad() : loading_(StartLoading()) {}

FontConfigurationLoad::~FontConfigurationLoad() {
  // Never taken: wait for the reading, then let go of what it read.
  if (FcConfig* config = Take()) FcConfigDestroy(config);
}

FcConfig* FontConfigurationLoad::Take() {
  if (!loading_.valid()) return nullptr;
  return loading_.get();
}

Result ResolveFontFile(std::string_view faceName, std::string& file,
                       FontConfigurationLoad* preloaded) {
  // A configuration of our own for this one look-up (it is done once per program), so that
  // nothing of fontconfig stays loaded afterwards.
  FcConfig* ahead = preloaded != nullptr ? preloaded->Take() : nullptr;
  std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(
      ahead != nullptr ? ahead : FcInitLoadConfigAndFonts(), FcConfigDestroy);
  if (!config) return Fail(E_FAIL, "fontconfig could not load its configuration");
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  if (!pattern) return Fail(E_OUTOFMEMORY);
  const std::string face(faceName);
  if (!face.empty()) {
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  }
  // Only outline fonts can be drawn at any size.
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
      FcFontMatch(config.get(), pattern.get(), &result), FcPatternDestroy);
  FcChar8* path = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path) {
    return Fail(D3DERR_NOTFOUND, "no installed font matches \"" + face + "\"");
  }
  file = reinterpret_cast<const char*>(path);
  return Ok();
}

Result FontconfigSystemFont::SetName(std::string_view faceName) {
  name_ = std::string(faceName);
  return Ok();
}

Result FontconfigSystemFont::SetSize(float points) {
  if (!std::isfinite(points) || points <= 0.0f) {
    return Fail(E_INVALIDARG, "a font size must be a positive number of points");
  }
  points_ = points;
  return Ok();
}

Result FontconfigSystemFont::GetHandle(FontHandle& handle) {
  std::string file;
  Result resolved = ResolveFontFile(name_, file, preloaded_.get());
  if (resolved.Failed()) return resolved;
  handle.File = std::move(file);
  handle.PixelHeight = PointsToPixels(points_, dpi_());
  return Ok();
}

}  // namespace hillmesh

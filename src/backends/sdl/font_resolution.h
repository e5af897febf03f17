// The system font object of the SDL2 backend: a face name resolved through fontconfig to the
// font file that stands for it, and a size in points turned into pixels at the display's
// resolution. It opens no font file; the graphics layer does that.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_system.h"

// The file of the installed font that best matches `faceName`: the face itself, or the metric
// substitute fontconfig picks when it is not installed. Fails when fontconfig finds none.
Result ResolveFontFile(std::string_view faceName, std::string& file);

class FontconfigSystemFont : public SystemFont {
 public:
  explicit FontconfigSystemFont(float dpi) : dpi_(dpi) {}

  Result SetName(std::string_view faceName) override;
  // Fails with E_INVALIDARG for a size that is not a positive number.
  Result SetSize(float points) override;
  Result GetHandle(FontHandle& handle) override;

 private:
  // A new object already describes a font: the default face (fontconfig's sans) at 8 points.
  float dpi_;
  std::string name_;
  float points_ = 8.0f;
};

// The system font object of the desktop window systems: a face name resolved through fontconfig
// to the font file that stands for it, and a size in points turned into pixels at the display's
// resolution as it is when the handle is read. It opens no font file; the graphics layer does.
#pragma once

#include <fontconfig/fontconfig.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window_system.h"

namespace hillmesh {

// fontconfig's configuration and font list for one look-up. Reading them is milliseconds of
// file parsing that needs nothing of the window system, so the window system starts it on a
// thread of its own once it has made the window, where it overlaps the wait for the window
// manager to show it and the making of the device; the look-up then only waits for what is
// left. The thread touches nothing else, and its result is handed out once: the look-up
// destroys it, so nothing of fontconfig stays loaded.
class FontConfigurationLoad {
 public:
  // Starts reading at once; where no thread can be had, Take reads on the caller's thread.
  FontConfigurationLoad();
  ~FontConfigurationLoad();
  FontConfigurationLoad(const FontConfigurationLoad&) = delete;
  FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

  // The configuration read ahead, waiting for it when needed; the caller owns it. Null when
  // fontconfig could not load one, or when it was taken before (the caller then reads afresh).
  FcConfig* Take();

 private:
  std::future<FcConfig*> loading_;
};

// The file of the installed font that best matches `faceName`: the face itself, or the metric
// substitute fontconfig picks when it is not installed. Fails when fontconfig finds none.
// Uses the configuration that `preloaded` read ahead when it still holds one.
Result ResolveFontFile(std::string_view faceName, std::string& file,
                       FontConfigurationLoad* preloaded = nullptr);

class FontconfigSystemFont : public SystemFont {
 public:
  // `dpi` tells the display's resolution now: a handle read after it changed has the new
  // pixel height.
  explicit FontconfigSystemFont(std::function<float()> dpi,
                                std::shared_ptr<FontConfigurationLoad> preloaded = nullptr)
      : dpi_(std::move(dpi)), preloaded_(std::move(preloaded)) {}
  explicit FontconfigSystemFont(float dpi,
                                std::shared_ptr<FontConfigurationLoad> preloaded = nullptr)
      : FontconfigSystemFont([dpi] { return dpi; }, std::move(preloaded)) {}

  Result SetName(std::string_view faceName) override;
  // Fails with E_INVALIDARG for a size that is not a positive number.
  Result SetSize(float points) override;
  Result GetHandle(FontHandle& handle) override;

 private:
  // A new object already describes a font: the default face (fontconfig's sans) at 8 points.
  std::function<float()> dpi_;
  std::shared_ptr<FontConfigurationLoad> preloaded_;
  std::string name_;
  float points_ = 8.0f;
};

}  // namespace hillmesh

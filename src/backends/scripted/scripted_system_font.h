// The scripted system font: records the face name and size it is given and yields a handle
// made from them, with failures planned through the window system that made it.
// It resolves nothing; the file name it reports is a made-up path, not an installed font.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backends/scripted/scripted_failures.h"
#include "platform/window_system.h"

namespace hillmesh {

class ScriptedSystemFont : public SystemFont {
 public:
  // `dpi` (none: 96) tells the display's resolution when the handle is read.
  explicit ScriptedSystemFont(std::shared_ptr<ScriptedFailures> failures,
                              std::function<float()> dpi = {});

  Result SetName(std::string_view faceName) override;
  Result SetSize(float points) override;
  // File "/scripted/fonts/<name>", height round(points * dpi / 72) pixels.
  Result GetHandle(FontHandle& handle) override;

  // What the font was given (the last successful call of each); before any SetSize, the size
  // a system font starts with (the SDL window system's is 8 points too).
  std::string Name;
  float Points = 8.0f;
  int SetNameCalls = 0;
  int SetSizeCalls = 0;
  int GetHandleCalls = 0;

 private:
  std::shared_ptr<ScriptedFailures> failures_;
  std::function<float()> dpi_;
};

}  // namespace hillmesh

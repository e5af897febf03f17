// The text of the frame's error report, from the failure's code and description. It shows
// nothing itself; Render decides whether a box appears.
#include "viewer/render_frame.h"

Result ErrorReportText(ID3DX8* d3dx, const Result& failure, std::string& text) {
  std::string name;
  if (Result r = D3DXGetErrorString(d3dx, failure.Code, name); r.Failed()) {
    return r;
  }
  const std::string description = failure.Description.empty()
                                      ? std::string(DefaultDescription(failure.Code))
                                      : failure.Description;
  text = "An error has occured: " + name + " (" + std::to_string(failure.Code) + ": " +
         description + ")";
  return Ok();
}

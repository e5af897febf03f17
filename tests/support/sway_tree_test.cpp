// The sway probe's reading of the compositor's tree, without a compositor: the windows of a
// tree shaped like sway's answer (containers without a client are no windows; floating ones
// are marked; the inner area is the client's rect inside the view's), a title whose escapes
// come out as UTF-8, and an answer that is not JSON, which gives no windows and a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sway_probe.h"

namespace hillmesh {

namespace {

using namespace swayprobe;

TEST(SwayTree, ReadsEveryClientWindowWithItsTitlePlaceAndState) {
  const std::string tree = R"({"id": 1, "type": "root", "name": "root", "nodes": [
    {"id": 3, "type": "output", "name": "HEADLESS-1", "rect": {"x": 0, "y": 0}, "nodes": [
      {"id": 4, "type": "workspace", "name": "1", "pid": null, "nodes": [
        {"id": 7, "type": "con", "pid": 4242, "name": "Caf\u00e9 \u20ac \ud83d\ude00",
         "app_id": "org.hillmesh.hillmesh", "focused": true,
         "rect": {"x": 10, "y": 20, "width": 402, "height": 325},
         "window_rect": {"x": 1, "y": 24, "width": 400, "height": 300}, "nodes": []}],
       "floating_nodes": [
        {"id": 9, "type": "floating_con", "pid": 4343, "name": "Error", "app_id": "zenity",
         "focused": false, "rect": {"x": 100, "y": 50, "width": 200, "height": 100},
         "window_rect": {"x": 0, "y": 0, "width": 200, "height": 100}, "nodes": []}]}]}]})";
  std::string error;
  const std::vector<SwayWindow> windows = WindowsInTree(tree, error);
  ASSERT_EQ(windows.size(), 2u) << error;

  EXPECT_EQ(windows[0].Id, 7);
  EXPECT_EQ(windows[0].Pid, 4242);
  EXPECT_EQ(windows[0].Title, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  EXPECT_EQ(windows[0].AppId, "org.hillmesh.hillmesh");
  EXPECT_EQ(windows[0].Inner.X, 11);
  EXPECT_EQ(windows[0].Inner.Y, 44);
  EXPECT_EQ(windows[0].Inner.Width, 400);
  EXPECT_EQ(windows[0].Inner.Height, 300);
  EXPECT_TRUE(windows[0].Focused);
  EXPECT_FALSE(windows[0].Floating);

  EXPECT_EQ(windows[1].Id, 9);
  EXPECT_EQ(windows[1].Title, "Error");
  EXPECT_FALSE(windows[1].Focused);
  EXPECT_TRUE(windows[1].Floating);
}

TEST(SwayTree, AnAnswerThatIsNotJsonGivesNoWindowsAndAReason) {
  for (const char* answer : {"", "{", R"({"nodes": [{"pid": 1,)", "swaymsg: unable to connect"}) {
    std::string error;
    EXPECT_TRUE(WindowsInTree(answer, error).empty()) << answer;
    EXPECT_FALSE(error.empty()) << answer;
  }
}

}  // namespace

}  // namespace hillmesh

// The JSON reader the sway probe reads the compositor's tree with: a tree like sway's, the
// escapes a window title can carry, and text that is not JSON.
#include <gtest/gtest.h>

#include <string>

#include "support/json_value.h"

namespace hillmesh {

namespace {

TEST(ParseJson, ReadsNestedObjectsArraysAndScalars) {
  std::string error;
  const auto tree = ParseJson(R"( {"id": 4, "name": "root", "focused": false, "pid": null,
      "rect": {"x": -2, "width": 1280.5e0},
      "nodes": [{"name": "a"}, {"app_id": "hillmesh-d3", "nodes": []}]} )",
                              error);
  ASSERT_TRUE(tree) << error;
  EXPECT_EQ(tree->Find("id")->Number, 4.0);
  EXPECT_EQ(tree->Find("name")->String, "root");
  EXPECT_EQ(tree->Find("focused")->Type, JsonValue::Kind::Boolean);
  EXPECT_FALSE(tree->Find("focused")->Boolean);
  EXPECT_EQ(tree->Find("pid")->Type, JsonValue::Kind::Null);
  EXPECT_EQ(tree->Find("rect")->Find("x")->Number, -2.0);
  EXPECT_EQ(tree->Find("rect")->Find("width")->Number, 1280.5);
  const JsonValue& nodes = *tree->Find("nodes");
  ASSERT_EQ(nodes.Items.size(), 2u);
  EXPECT_EQ(nodes.Items[1].Find("app_id")->String, "hillmesh-d3");
  EXPECT_TRUE(nodes.Items[1].Find("nodes")->Items.empty());
  EXPECT_EQ(tree->Find("missing"), nullptr);
  EXPECT_EQ(nodes.Find("name"), nullptr);  // an array has no members
}

struct EscapeCase {
  const char* Json;
  const char* Text;  // UTF-8
};

TEST(ParseJson, StringEscapesComeOutAsUtf8) {
  const EscapeCase cases[] = {
      {R"("100% complete")", "100% complete"},
      {R"("a\"b\\c\/d")", "a\"b\\c/d"},
      {R"("\n\t\r\b\f")", "\n\t\r\b\f"},
      {R"("\u00e9")", "\xC3\xA9"},                // e acute: two bytes
      {R"("\u0437")", "\xD0\xB7"},                // Cyrillic ze
      {R"("\u20AC")", "\xE2\x82\xAC"},            // euro sign: three bytes
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},  // a surrogate pair: four bytes
      {"\"\xD0\xB7 as is\"", "\xD0\xB7 as is"},   // UTF-8 passes through
  };
  for (const EscapeCase& c : cases) {
    std::string error;
    const auto value = ParseJson(c.Json, error);
    ASSERT_TRUE(value) << c.Json << ": " << error;
    EXPECT_EQ(value->String, c.Text) << c.Json;
  }
}

TEST(ParseJson, RefusesWhatIsNotOneValue) {
  const char* cases[] = {
      "",       "{",       "{\"a\" 1}", "{\"a\": 1,}", "[1 2]",       "[1,]",
      "\"open", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "tru",
      "-",      "1.",      "1e",        "{} {}",       "\"a\nb\"",    "{1: 2}",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(ParseJson(text, error)) << "accepted: " << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string deep(1000, '[');
  std::string error;
  EXPECT_FALSE(ParseJson(deep + std::string(1000, ']'), error));
  EXPECT_NE(error.find("deep"), std::string::npos) << error;
}

}  // namespace

}  // namespace hillmesh

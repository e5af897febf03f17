// The text of a message box and the line it leaves on standard error.
#include "backends/desktop/message_text.h"

#include <gtest/gtest.h>

namespace hillmesh {

namespace {

TEST(MessageBoxText, CarriageReturnsBreakLines) {
  EXPECT_EQ(MessageBoxText("Unable to update geometry to level: 40\r[-2005530516] Bad"),
            "Unable to update geometry to level: 40\n[-2005530516] Bad");
  EXPECT_EQ(MessageBoxText("a\r\nb\nc\r\rd\r"), "a\nb\nc\n\nd\n");
  EXPECT_EQ(MessageBoxText(""), "");
}

TEST(MessageBoxLogLine, TitleAndTextOnOneLine) {
  EXPECT_EQ(MessageBoxLogLine("Error Report", "An error has occured: E_FAIL (-2147467259: x)"),
            "hillmesh: Error Report: An error has occured: E_FAIL (-2147467259: x)\n");
  EXPECT_EQ(MessageBoxLogLine("Error", "Unable to update geometry to level: 40\r[-2005530516] Bad"),
            "hillmesh: Error: Unable to update geometry to level: 40 | [-2005530516] Bad\n");
  // Every kind of break, one marker each; nothing else of the text changes.
  EXPECT_EQ(MessageBoxLogLine("T", "a\r\nb\nc\r\rd\r"), "hillmesh: T: a | b | c |  | d | \n");
  EXPECT_EQ(MessageBoxLogLine("", ""), "hillmesh: : \n");
}

TEST(StandardErrorLine, ProgramNameThenTheTextOnOneLine) {
  EXPECT_EQ(StandardErrorLine("/usr/lib/hillmesh/texture.bmp: file not found; running without a "
                              "texture"),
            "hillmesh: /usr/lib/hillmesh/texture.bmp: file not found; running without a "
            "texture\n");
  // A file name with a line break in it cannot start a line of its own.
  EXPECT_EQ(StandardErrorLine("/tmp/a\nhillmesh: b/texture.bmp: x"),
            "hillmesh: /tmp/a | hillmesh: b/texture.bmp: x\n");
}

}  // namespace

}  // namespace hillmesh

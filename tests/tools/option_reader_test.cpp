// The tools' option reader in one process: how each form of an option is read and named in a
// refusal, and a second reading after a refused one (getopt keeps its own state between calls).
#include "option_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"

namespace hillmesh {

namespace {

// A tool's table: a long option with a letter taking a value, one without a letter taking a
// value, a flag with a letter.
enum TestOption : std::size_t { Output, Lod, Help };
constexpr OptionEntry Entries[] = {{"output", 'o', true}, {"lod", 0, true}, {"help", 'h', false}};

// argv as getopt wants it: writable strings that live as long as the record.
struct Arguments {
  std::vector<std::string> Texts;
  std::vector<char*> Pointers;

  explicit Arguments(std::vector<std::string> words) : Texts(std::move(words)) {
    Texts.insert(Texts.begin(), "tool");
    for (std::string& text : Texts) Pointers.push_back(text.data());
    Pointers.push_back(nullptr);
  }
  int Count() const { return static_cast<int>(Texts.size()); }
};

std::vector<GivenOption> Read(Arguments& arguments) {
  return ReadOptions(arguments.Count(), arguments.Pointers.data(), Entries);
}

// The refusal's message; empty when the line was read.
std::string RefusalOf(Arguments& arguments) {
  try {
    Read(arguments);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "";
}

struct ReadCase {
  const char* Name;
  std::vector<std::string> Words;
  std::vector<std::pair<std::size_t, std::string>> Given;  // entry and value, in order
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.Name; }

class ReadsOptions : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsOptions, InOrderWithTheirValues) {
  Arguments arguments(GetParam().Words);
  std::vector<std::pair<std::size_t, std::string>> given;
  for (const GivenOption& option : Read(arguments)) given.emplace_back(option.Entry, option.Value);
  EXPECT_EQ(given, GetParam().Given);
}

INSTANTIATE_TEST_SUITE_P(
    OptionReader, ReadsOptions,
    testing::Values(ReadCase{"LongWithSpace", {"--output", "a.ply"}, {{Output, "a.ply"}}},
                    ReadCase{"LongWithEquals", {"--output=a.ply"}, {{Output, "a.ply"}}},
                    ReadCase{"Abbreviated", {"--out", "a.ply"}, {{Output, "a.ply"}}},
                    ReadCase{"Letter", {"-o", "a.ply"}, {{Output, "a.ply"}}},
                    ReadCase{"LettersJoined", {"-hoa.ply"}, {{Help, ""}, {Output, "a.ply"}}},
                    ReadCase{"LongOnly", {"--lod", "7", "-h"}, {{Lod, "7"}, {Help, ""}}},
                    ReadCase{"EndOfOptions", {"--"}, {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.Name; });

struct RefusalCase {
  const char* Name;
  std::vector<std::string> Words;
  const char* Message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.Name; }

class RefusesOptions : public testing::TestWithParam<RefusalCase> {};

// A missing value is named as the line wrote the option: a user who wrote --output is not
// told about -o.
TEST_P(RefusesOptions, NamingTheOptionAsWritten) {
  Arguments arguments(GetParam().Words);
  EXPECT_EQ(RefusalOf(arguments), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    OptionReader, RefusesOptions,
    testing::Values(RefusalCase{"LongMissingValue", {"--output"}, "--output: missing value"},
                    RefusalCase{"AbbreviatedMissingValue", {"--out"}, "--output: missing value"},
                    RefusalCase{"LetterMissingValue", {"-o"}, "-o: missing value"},
                    RefusalCase{"JoinedLetterMissingValue", {"-ho"}, "-o: missing value"},
                    RefusalCase{"LongOnlyMissingValue", {"-h", "--lod"}, "--lod: missing value"},
                    RefusalCase{"UnknownLong", {"--colour"}, "--colour: unknown option"},
                    RefusalCase{"UnknownLetter", {"-z"}, "-z: unknown option"},
                    RefusalCase{"FlagWithValue", {"--help=yes"}, "--help: takes no value"},
                    RefusalCase{"NotAnOption", {"-h", "file"}, "file: unexpected argument"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.Name; });

// A refusal in the middle of joined letters leaves getopt half way through that word; the next
// reading starts afresh all the same, and reads only its own line.
TEST(OptionReader, ReadsASecondLineAfterARefusalMidWord) {
  Arguments refused({"-zh"});
  EXPECT_EQ(RefusalOf(refused), "-z: unknown option");
  Arguments second({"--output", "b.obj"});
  const std::vector<GivenOption> given = Read(second);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].Entry, Output);
  EXPECT_EQ(given[0].Value, "b.obj");
}

// Two good readings in a row, the second shorter than the first.
TEST(OptionReader, ReadsTwoLinesInARow) {
  Arguments first({"-h", "--lod", "3", "-o", "a.ply"});
  EXPECT_EQ(Read(first).size(), 3u);
  Arguments second({"--lod", "4"});
  const std::vector<GivenOption> given = Read(second);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].Entry, Lod);
  EXPECT_EQ(given[0].Value, "4");
}

}  // namespace

}  // namespace hillmesh

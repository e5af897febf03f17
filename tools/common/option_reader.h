// Reads a tool's command line the way GNU programs do, through getopt_long: "--name value",
// "--name=value", unambiguous abbreviations of long names, short options joined ("-hofile"),
// and "--" to end the options. It reads no values: the tools check those themselves.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace hillmesh {

// One option a tool takes.
struct OptionEntry {
  const char* Name;  // the long name, without "--"
  char Letter;       // the short form, 0 for none
  bool TakesValue;
};

// One option as the command line gives it, in order.
struct GivenOption {
  std::size_t Entry;  // index into the tool's table
  std::string Value;  // empty for an option that takes none
};

// The options of argv in order. Throws UsageError on an unknown or ambiguous option, a missing
// value, a value given to an option that takes none, and any argument that is not an option.
std::vector<GivenOption> ReadOptions(int argc, char** argv, std::span<const OptionEntry> entries);

// "--name", for messages.
std::string OptionName(const OptionEntry& entry);

}  // namespace hillmesh

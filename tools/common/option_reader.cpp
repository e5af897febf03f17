// getopt_long with its own messages off, so that every error reads as the tools' other errors
// do ("--lod: missing value") and ends with status 2 through UsageError.
#include "option_reader.h"

#include <getopt.h>

#include <string_view>

#include "command_line.h"

namespace hillmesh {

namespace {

// getopt_long's code for an option without a letter: beyond every character.
constexpr int FirstLongOnlyCode = 256;

int CodeOf(const OptionEntry& entry, std::size_t index) {
  return entry.Letter != 0 ? static_cast<unsigned char>(entry.Letter)
                           : FirstLongOnlyCode + static_cast<int>(index);
}

// The entry whose code getopt_long returned; entries.size() for none.
std::size_t EntryOf(int code, std::span<const OptionEntry> entries) {
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (CodeOf(entries[k], k) == code) return k;
  }
  return entries.size();
}

// "--h: ambiguous (--heights, --help)" when the written long name begins more than one name.
std::string UnknownLongOption(const std::string& written, std::span<const OptionEntry> entries) {
  const std::string_view prefix = std::string_view(written).substr(2);
  std::string candidates;
  int matches = 0;
  for (const OptionEntry& entry : entries) {
    if (!prefix.empty() && std::string_view(entry.Name).starts_with(prefix)) {
      candidates += (matches++ == 0 ? "" : ", ") + OptionName(entry);
    }
  }
  if (matches > 1) return written + ": ambiguous (" + candidates + ")";
  return written + ": unknown option";
}

}  // namespace

std::string OptionName(const OptionEntry& entry) { return std::string("--") + entry.Name; }

std::vector<GivenOption> ReadOptions(int argc, char** argv, std::span<const OptionEntry> entries) {
  // ':' first: a missing value returns ':' rather than '?'.
  std::string letters = ":";
  std::vector<option> longs;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const OptionEntry& entry = entries[k];
    if (entry.Letter != 0) {
      letters += entry.Letter;
      if (entry.TakesValue) letters += ':';
    }
    longs.push_back({entry.Name, entry.TakesValue ? required_argument : no_argument, nullptr,
                     CodeOf(entry, k)});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  std::vector<GivenOption> given;
  opterr = 0;
  optind = 0;  // 0, not 1: glibc then starts afresh, also after an earlier call
  for (;;) {
    const int code = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      const std::size_t index = EntryOf(optopt, entries);
      const OptionEntry* entry = index < entries.size() ? &entries[index] : nullptr;
      // After an unknown long option or a missing value getopt_long has stepped past the
      // argument in question, so argv[optind - 1] is it.
      const std::string_view last = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      if (code == ':' && entry != nullptr) {
        const bool shortForm = entry->Letter != 0 && !last.starts_with("--");
        const std::string written =
            shortForm ? std::string("-") + entry->Letter : OptionName(*entry);
        throw UsageError(written + ": missing value");
      }
      if (optopt == 0) {
        throw UsageError(UnknownLongOption(std::string(last.substr(0, last.find('='))), entries));
      }
      if (entry == nullptr) {
        throw UsageError(std::string("-") + static_cast<char>(optopt) + ": unknown option");
      }
      throw UsageError(OptionName(*entry) + ": takes no value");
    }
    const std::size_t index = EntryOf(code, entries);
    given.push_back({index, optarg != nullptr ? optarg : ""});
  }
  if (optind < argc) throw UsageError(std::string(argv[optind]) + ": unexpected argument");
  return given;
}

}  // namespace hillmesh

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

int CodeOf(const OptionSpec& spec, std::size_t index) {
  return spec.Letter != 0 ? static_cast<unsigned char>(spec.Letter)
                          : FirstLongOnlyCode + static_cast<int>(index);
}

// The spec whose code getopt_long returned; specs.size() for none.
std::size_t SpecOf(int code, std::span<const OptionSpec> specs) {
  for (std::size_t k = 0; k < specs.size(); ++k) {
    if (CodeOf(specs[k], k) == code) return k;
  }
  return specs.size();
}

// "--h: ambiguous (--heights, --help)" when the written long name begins more than one name.
std::string UnknownLongOption(const std::string& written, std::span<const OptionSpec> specs) {
  const std::string_view prefix = std::string_view(written).substr(2);
  std::string candidates;
  int matches = 0;
  for (const OptionSpec& spec : specs) {
    if (!prefix.empty() && std::string_view(spec.Name).starts_with(prefix)) {
      candidates += (matches++ == 0 ? "" : ", ") + OptionName(spec);
    }
  }
  if (matches > 1) return written + ": ambiguous (" + candidates + ")";
  return written + ": unknown option";
}

}  // namespace

std::string OptionName(const OptionSpec& spec) { return std::string("--") + spec.Name; }

std::vector<GivenOption> ReadOptions(int argc, char** argv, std::span<const OptionSpec> specs) {
  // ':' first: a missing value returns ':' rather than '?'.
  std::string letters = ":";
  std::vector<option> longs;
  for (std::size_t k = 0; k < specs.size(); ++k) {
    const OptionSpec& spec = specs[k];
    if (spec.Letter != 0) {
      letters += spec.Letter;
      if (spec.TakesValue) letters += ':';
    }
    longs.push_back(
        {spec.Name, spec.TakesValue ? required_argument : no_argument, nullptr, CodeOf(spec, k)});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  std::vector<GivenOption> given;
  opterr = 0;
  optind = 0;  // 0, not 1: glibc then starts afresh, also after an earlier call
  for (;;) {
    const int code = getopt_long(argc, argv, letters.c_str(), longs.data(), nullptr);
    if (code == -1) break;
    if (code == '?' || code == ':') {
      const std::size_t index = SpecOf(optopt, specs);
      const OptionSpec* spec = index < specs.size() ? &specs[index] : nullptr;
      // After an unknown long option or a missing value getopt_long has stepped past the
      // argument in question, so argv[optind - 1] is it.
      const std::string_view last = optind > 0 && optind <= argc ? argv[optind - 1] : "";
      if (code == ':' && spec != nullptr) {
        const bool shortForm = spec->Letter != 0 && !last.starts_with("--");
        const std::string written = shortForm ? std::string("-") + spec->Letter : OptionName(*spec);
        throw UsageError(written + ": missing value");
      }
      if (optopt == 0) {
        throw UsageError(UnknownLongOption(std::string(last.substr(0, last.find('='))), specs));
      }
      if (spec == nullptr) {
        throw UsageError(std::string("-") + static_cast<char>(optopt) + ": unknown option");
      }
      throw UsageError(OptionName(*spec) + ": takes no value");
    }
    const std::size_t index = SpecOf(code, specs);
    given.push_back({index, optarg != nullptr ? optarg : ""});
  }
  if (optind < argc) throw UsageError(std::string(argv[optind]) + ": unexpected argument");
  return given;
}

}  // namespace hillmesh

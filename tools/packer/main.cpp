// er-pack: rasterizes the art into atlases and gathers everything the game loads.
//
//   er-pack [--rsvg-convert PROGRAM] [--jobs N] [--first-screen CLASS@LABEL] [--first-screen-hides NAME,...]
//           ART_DIR SYMBOLS_DIR SETTINGS_FILE OUT_DIR

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "pack_error.h"
#include "packer.h"

namespace {

// Turns the command line into a PackOptions and hands it to pack::packAssets, which does the
// packing. Options and paths may mix in any order, since the paths are collected as they come and
// get their meaning by position after the loop. The exit status is 0 on success or help, 1 when
// packing throws, and 2 for a bad command line, which is refused before packing starts.
constexpr std::string_view kUsage =
    "usage: er-pack [--rsvg-convert PROGRAM] [--jobs N] [--first-screen CLASS@LABEL] [--first-screen-hides NAME,...]\n"
    "               ART_DIR SYMBOLS_DIR SETTINGS_FILE OUT_DIR\n";

int usage(std::string_view problem) {
  std::cerr << "er-pack: " << problem << '\n' << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  pack::PackOptions options;
  // hardware_concurrency() may return 0 when the count is unknown; the default stays at least one.
  options.parallel = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--rsvg-convert" || arg == "--jobs" || arg == "--first-screen" || arg == "--first-screen-hides") {
      // The next argument is taken as the value even if it starts with a dash.
      if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
      std::string value = argv[++i];
      if (arg == "--rsvg-convert") {
        options.rsvgConvert = value;
      } else if (arg == "--first-screen") {
        options.firstScreen = value;
      } else if (arg == "--first-screen-hides") {
        // "a,b" yields "a", then "b" from index 2. "a," leaves an empty name at the end and is
        // refused, as is an empty value. Repeating the option adds to the list.
        for (size_t from = 0;;) {
          const size_t comma = value.find(',', from);
          std::string name = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
          if (name.empty()) return usage("--first-screen-hides takes instance names between commas");
          options.firstScreenHides.push_back(std::move(name));
          if (comma == std::string::npos) break;
          from = comma + 1;
        }
      } else {
        char* end = nullptr;
        long n = std::strtol(value.c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "8x" fails on *end; a number too
        // big for long is clamped and fails the range.
        if (value.empty() || *end != '\0' || n < 1 || n > 256) return usage("--jobs takes a number from 1 to 256");
        options.parallel = static_cast<unsigned>(n);
      }
    } else if (arg.size() > 1 && arg.front() == '-') {
      // A lone "-" counts as a path.
      return usage("unknown option " + std::string(arg));
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 4) return usage("expected four paths");
  options.artDir = positional[0];
  options.symbolsDir = positional[1];
  options.settingsFile = positional[2];
  options.outDir = positional[3];

  try {
    pack::packAssets(options);
  } catch (const pack::PackError& e) {
    std::cerr << "er-pack: " << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    // Filesystem calls made without an error_code throw their own type, caught here.
    std::cerr << "er-pack: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

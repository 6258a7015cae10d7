#pragma once
// Turns the art folder, the symbols and the settings into the folder the game
// loads: atlas pages at 1x and 2x, their index, and checked copies of the rest.

#include <filesystem>
#include <string>
#include <vector>

namespace pack {

inline constexpr int kMaxPageSide = 2048;
inline constexpr int kPadding = 2;

struct PackOptions {
  std::filesystem::path artDir, symbolsDir, settingsFile, outDir;
  std::string rsvgConvert = "rsvg-convert";
  unsigned parallel = 1;  // rsvg-convert processes and page encoders at once
  // "CLASS@LABEL": the first screen the game shows, that symbol at that
  // frame. Every picture it draws goes onto pages of its own, marked "first"
  // in the index and packed snug, so the game starts on a small page; the
  // other pages follow in the order that symbol's timeline comes to their
  // pictures.
  std::string firstScreen;
  // Instances of the first screen that its code hides as the screen starts
  // (a dialog, a panel opened later): they draw nothing there, so their
  // pictures wait for the pages that follow and the first pages stay as
  // small as what the screen draws.
  std::vector<std::string> firstScreenHides;
};

// Throws PackError naming the file at fault. On failure the previous output is
// left as it was. Other files in the output folder (sounds, fonts) are kept.
void packAssets(const PackOptions& options);

}  // namespace pack

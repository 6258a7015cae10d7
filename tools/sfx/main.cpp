// er-sfx OUTDIR [ID...]: synthesises the game's sounds and writes OUTDIR/<id>.ogg.
// With ids, only those are made. The output is the same on every run.

#include <cstdio>
#include <exception>
#include <cstdint>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "dsp.h"
#include "effects.h"
#include "music.h"
#include "vorbis_writer.h"

namespace {

struct Maker {
  const char* id;
  sfx::Sound (*make)();
};

// The id serves as both command-line name and file name, matched case and all. Table order is the
// order of a run without ids.
constexpr Maker kMakers[] = {
    {"bg", sfx::makeMusic},         {"Arrowsnd", sfx::makeArrowsnd}, {"collect", sfx::makeCollect},
    {"door", sfx::makeDoor},        {"fix", sfx::makeFix},           {"correct", sfx::makeCorrect},
    {"type", sfx::makeType},        {"swap", sfx::makeSwap},         {"but", sfx::makeBut},
    {"cong", sfx::makeCong},
};

// Writes beside the target and renames, so a failed run never leaves half a file.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  // The block above has closed the stream, so its buffered bytes are handed over before the
  // rename. The temporary file, such as door.ogg.tmp, shares the target's directory, which keeps
  // the rename within one file system.
  std::filesystem::rename(tmp, path);
}

int usage() {
  std::fprintf(stderr, "usage: er-sfx OUTDIR [ID...]\nids:");
  for (const Maker& m : kMakers) std::fprintf(stderr, " %s", m.id);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A leading dash gets the usage text, so --help does not become a directory name.
  if (argc < 2 || std::string_view(argv[1]).starts_with("-")) return usage();
  const std::filesystem::path outDir = argv[1];
  std::vector<const Maker*> chosen;
  // Every id is looked up before anything is created, so one misspelt id ends the run with no
  // output. An id given twice is made twice.
  for (int i = 2; i < argc; ++i) {
    const Maker* found = nullptr;
    for (const Maker& m : kMakers) {
      if (argv[i] == std::string_view(m.id)) found = &m;
    }
    if (!found) {
      std::fprintf(stderr, "er-sfx: unknown sound id '%s'\n", argv[i]);
      return usage();
    }
    chosen.push_back(found);
  }
  if (chosen.empty()) {
    for (const Maker& m : kMakers) chosen.push_back(&m);
  }

  // The first failure ends the run with status 1, against 2 for bad usage; files already renamed
  // into place stay.
  try {
    std::filesystem::create_directories(outDir);
    for (const Maker* m : chosen) {
      sfx::Sound sound = m->make();
      auto bytes = sfx::encodeVorbis(sound);
      auto path = outDir / (std::string(m->id) + ".ogg");
      writeFile(path, bytes);
      // Needs at least one channel. Length is counted per channel, so 5292 samples give 0.12 s in
      // mono or stereo.
      double seconds = static_cast<double>(sound.channels[0].size()) / sfx::kRate;
      std::printf("%-9s %6.2f s  %zu ch  %7zu bytes  %s\n", m->id, seconds, sound.channels.size(),
                  bytes.size(), path.string().c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "er-sfx: %s\n", e.what());
    return 1;
  }
  return 0;
}

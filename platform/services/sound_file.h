#pragma once
// The sound files behind linkage names: where they live, and whether one reads
// as Ogg Vorbis. Shared by every sound backend so their checks and messages agree.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// A linkage name is letters, digits, '_' and '-'; anything else (a slash, a
// dot) could reach outside the sounds folder, so it names no file.
bool isSoundName(std::string_view id);

// `<folder>/<id>.ogg`, or an empty path when `id` is not a sound name.
std::filesystem::path soundPath(const std::filesystem::path& folder, std::string_view id);

struct SoundFileInfo {
  int sampleRate = 0;
  int channels = 0;
  std::int64_t frames = 0;
  double lengthMs() const { return sampleRate > 0 ? 1000.0 * static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads the sound `id` from `folder`. Without `decodeAll` only the headers and
// the stream length are read (cheap); with it every sample is decoded, so damage
// anywhere in the file is found. Returns "" on success, else a message naming
// the sound and its file.
std::string readSoundFile(const std::filesystem::path& folder, std::string_view id,
                          bool decodeAll, SoundFileInfo& info);

}  // namespace rt

/*
 * Resolves a sound name to a file and checks it in stages, cheapest first: the name, the file's
 * presence, whether the decoder opens it, its length and closing page, and on request a full
 * decode. The first stage to fail decides the message, which joins the quoted name, the path where
 * there is one, and a short reason. Once open, the decoder is closed at a single point that both
 * success and failure reach.
 */
#include "services/sound_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

// The decoder is compiled here, once, as a private part of this file's work.
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#include "stb_vorbis.h"
#undef L
#undef C
#undef R

namespace rt {

namespace {

const char* describe(int error) {
  switch (error) {
    case VORBIS_file_open_failure: return "cannot be opened";
    case VORBIS_outofmem: return "is too large to decode";
    case VORBIS_unexpected_eof: return "is cut short";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page:
    case VORBIS_invalid_stream_structure_version: return "is not an Ogg file";
    case VORBIS_bad_packet_type:
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream:
    case VORBIS_feature_not_supported: return "is Ogg but not readable Vorbis";
    case VORBIS_too_many_channels: return "has too many channels";
    default: return "does not decode as Ogg Vorbis";
  }
}

// Whether the file ends with a whole Ogg page marked end-of-stream. A file cut
// short (an interrupted copy) still decodes up to its last whole page, and its
// length would quietly come out wrong.
bool endsCleanly(const std::filesystem::path& path) {
  // A page's fixed header, its fullest segment table and its fullest body: 65307 bytes, so a last
  // page always fits in the tail.
  constexpr std::streamoff kLargestPage = 27 + 255 + 255 * 255;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  std::streamoff from = std::max<std::streamoff>(0, size - kLargestPage);
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  in.seekg(from);
  if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
  // The marker's four bytes can also turn up by chance inside audio data, so the search runs
  // backwards until a candidate's own sizes end exactly at the end of the file. With two segments
  // of 255 and 10 bytes, a page at `at` ends at at + 27 + 2 + 265.
  for (std::size_t at = tail.rfind("OggS"); at != std::string::npos;
       at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
    if (at + 27 > tail.size()) continue;
    std::size_t segments = static_cast<unsigned char>(tail[at + 26]);
    if (at + 27 + segments > tail.size()) continue;
    std::size_t end = at + 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) end += static_cast<unsigned char>(tail[at + 27 + i]);
    // A file cut exactly between two pages passes the size test, but its last page lacks the
    // end-of-stream flag.
    if (end == tail.size()) return (static_cast<unsigned char>(tail[at + 5]) & 0x04) != 0;
  }
  return false;
}

std::string quoted(std::string_view id) { return "sound \"" + std::string(id) + "\": "; }

}  // namespace

bool isSoundName(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::filesystem::path soundPath(const std::filesystem::path& folder, std::string_view id) {
  if (!isSoundName(id)) return {};
  return folder / (std::string(id) + ".ogg");
}

std::string readSoundFile(const std::filesystem::path& folder, std::string_view id,
                          bool decodeAll, SoundFileInfo& info) {
  info = {};
  std::filesystem::path path = soundPath(folder, id);
  if (path.empty()) return quoted(id) + "not a sound name (letters, digits, '_' and '-' only)";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return quoted(id) + path.string() + " not found";

  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(path.string().c_str(), &error, nullptr);
  if (!v) return quoted(id) + path.string() + " " + describe(error);
  stb_vorbis_info vi = stb_vorbis_get_info(v);
  info.sampleRate = static_cast<int>(vi.sample_rate);
  info.channels = vi.channels;
  info.frames = stb_vorbis_stream_length_in_samples(v);
  std::string problem;
  // The decoder reports a length of 0 when it cannot work one out, so that case is refused here
  // too.
  if (info.frames == 0 || info.sampleRate <= 0) {
    problem = "holds no audio";
  } else if (!endsCleanly(path)) {
    problem = "is cut short";
  }
  if (problem.empty() && decodeAll) {
    std::vector<float> buffer(4096 * static_cast<std::size_t>(vi.channels));
    std::int64_t decoded = 0;
    int n;
    // The buffer size counts floats over all channels, while the result counts samples per
    // channel, the same unit as info.frames.
    while ((n = stb_vorbis_get_samples_float_interleaved(v, vi.channels, buffer.data(),
                                                         static_cast<int>(buffer.size()))) > 0) {
      decoded += n;
    }
    int late = stb_vorbis_get_error(v);
    if (late != VORBIS__no_error && late != VORBIS_need_more_data) {
      problem = describe(late);
    } else if (decoded < info.frames) {
      problem = "is cut short";
    }
  }
  stb_vorbis_close(v);
  if (!problem.empty()) {
    // A failed read leaves no half-filled info behind, even though the headers were read.
    info = {};
    return quoted(id) + path.string() + " " + problem;
  }
  return {};
}

}  // namespace rt

/*
 * Turns planar float samples into a complete Ogg Vorbis stream held in memory. encodeVorbis checks
 * the channel layout, sets up the codec state in an Encoder, emits the three header packets, then
 * feeds the samples in chunks. After each chunk it drains finished blocks through analysis and
 * bitrate management into Ogg packets and pages, which appendPage copies to the output. A
 * zero-length write ends the stream, and one last drain and flush collect what is still buffered.
 */
#include "vorbis_writer.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "dsp.h"

namespace sfx {

namespace {

int serialFor(const std::string& id) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : id) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  // Clearing the top bit keeps the serial non-negative as an int: 0xffffffff becomes 0x7fffffff.
  return static_cast<int>(h & 0x7fffffff);
}

// Owns libvorbis/libogg state so that every exit path frees it.
struct Encoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // These flags record how far setup got, so a throw from refused settings clears only the info
  // and comment.
  bool analysis = false;
  bool streamReady = false;

  Encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  // Teardown runs in reverse order of setup: the block depends on the dsp state, which keeps a
  // pointer to info, so info goes last.
  ~Encoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (analysis) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
};

// The page points into memory owned by the ogg stream, so its bytes must be copied before the next
// call on that stream.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> encodeVorbis(const Sound& sound) {
  const int channels = static_cast<int>(sound.channels.size());
  if (channels < 1 || channels > 2) throw std::runtime_error(sound.id + ": needs 1 or 2 channels");
  const std::size_t frames = sound.channels[0].size();
  for (const auto& c : sound.channels) {
    if (c.size() != frames) throw std::runtime_error(sound.id + ": channels differ in length");
  }

  Encoder enc;
  if (vorbis_encode_init_vbr(&enc.info, channels, kRate, sound.quality) != 0) {
    throw std::runtime_error(sound.id + ": the Vorbis encoder refused the settings");
  }
  vorbis_comment_add_tag(&enc.comment, "TITLE", sound.id.c_str());
  vorbis_comment_add_tag(&enc.comment, "COMMENT", "synthesised by er-sfx");
  vorbis_analysis_init(&enc.dsp, &enc.info);
  vorbis_block_init(&enc.dsp, &enc.block);
  enc.analysis = true;
  ogg_stream_init(&enc.stream, serialFor(sound.id));
  enc.streamReady = true;

  std::vector<std::uint8_t> out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &commentHeader);
  ogg_stream_packetin(&enc.stream, &codeHeader);
  ogg_page page;
  // The headers get pages of their own so that audio starts on a fresh page.
  while (ogg_stream_flush(&enc.stream, &page) != 0) appendPage(out, page);

  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      // The null packet is deliberate: with bitrate management, packets come from
      // vorbis_bitrate_flushpacket instead.
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
        ogg_stream_packetin(&enc.stream, &packet);
        while (ogg_stream_pageout(&enc.stream, &page) != 0) appendPage(out, page);
      }
    }
  };

  constexpr std::size_t kChunk = 4096;
  for (std::size_t at = 0; at < frames; at += kChunk) {
    // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
    const std::size_t n = std::min(kChunk, frames - at);
    float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
    for (int c = 0; c < channels; ++c) {
      std::copy_n(sound.channels[static_cast<std::size_t>(c)].begin() +
                      static_cast<std::ptrdiff_t>(at),
                  n, buffer[c]);
    }
    vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&enc.dsp, 0);  // end of stream
  drain();
  while (ogg_stream_flush(&enc.stream, &page) != 0) appendPage(out, page);
  return out;
}

}  // namespace sfx

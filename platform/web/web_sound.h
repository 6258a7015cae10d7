#pragma once
// Sound in the browser: Web Audio through audio.js, one gain per channel.
// The sounds come from `<folder>/<id>.ogg` in the page's file system and the
// browser decodes them. Browsers start audio only after the player touches the
// page: the endless music asked for before that starts then, effects asked for
// before that are dropped. Every play, volume change and stop is also noted,
// for the page's state function.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "services/sound.h"
#include "services/sound_file.h"

namespace rt {

class WebSound final : public SoundService {
 public:
  // `clock` gives the runtime's time in ms, for the notes.
  WebSound(std::filesystem::path folder, std::function<double()> clock);

  bool has(std::string_view id) const override;
  ChannelId play(std::string_view id, int loops = 1, double startMs = 0) override;
  void setVolume(ChannelId channel, double volume) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  // Reads each sound's headers and length (the browser does the decoding, so
  // decoding here too would only slow the start) and hands the good ones to
  // the page to decode ahead of their first play.
  std::vector<std::string> verify(const std::vector<std::string>& ids) const override;

  // The plays, volume changes and stops since the last call, as the runner's
  // state files list them (a play whose sound cannot be read is noted with
  // channel 0; stopAll notes the channels still sounding). Only the latest
  // kMaxNotes are kept between calls, so a page nobody asks stays small.
  nlohmann::json takeNew();
  static constexpr size_t kMaxNotes = 4096;

 private:
  struct Known {
    std::string error;  // "" when readable
    SoundFileInfo info;
  };
  const Known& lookup(std::string_view id) const;

  struct Note {
    std::string id;
    ChannelId channel;
    const char* event;  // "play", "volume" or "stop"
    double volume;
    double at;
  };
  // A channel that may still sound: its sound, volume and end (infinity: endless).
  struct Channel {
    std::string id;
    double volume;
    double endsAt;
  };
  void note(Note n);
  void forgetEnded(double now);

  std::filesystem::path folder_;
  std::function<double()> clock_;
  mutable std::map<std::string, Known, std::less<>> known_;
  std::deque<Note> notes_;
  std::map<ChannelId, Channel> sounding_;
  ChannelId next_ = 1;
};

}  // namespace rt

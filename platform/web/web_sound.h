#pragma once
// Sound in the browser: Web Audio through audio.js, one gain per channel.
// The sounds come from `<folder>/<id>.ogg` in the page's file system and the
// browser decodes them. The page brings their files once the first screen is
// drawn (window.escapeRoomSounds, see loader.js): a sound still on its way
// counts as there, and is read and checked as it comes in (arrived); a play
// asked for before that waits for it. Browsers start audio only after the
// player touches the page: the endless music asked for before that starts
// then, effects asked for before that are dropped. Every play, volume change
// and stop is also noted, for the page's state function.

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
  ~WebSound() override;
  WebSound(const WebSound&) = delete;
  WebSound& operator=(const WebSound&) = delete;
  static WebSound* current();

  bool has(std::string_view id) const override;
  ChannelId play(std::string_view id, int loops = 1, double startMs = 0) override;
  void setVolume(ChannelId channel, double volume) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  // Reads each sound's headers and length (the browser does the decoding, so
  // decoding here too would only slow the start) and hands the good ones to
  // the page to decode ahead of their first play; a sound on its way is
  // checked so when it comes.
  std::vector<std::string> verify(const std::vector<std::string>& ids) const override;

  // --- from audio.js ---
  // The file of a sound on its way is in the file system (`ok`), or could not
  // be fetched. A file that does not read leaves the sound silent, said once
  // on the console; the plays waiting for it end.
  void arrived(std::string_view id, bool ok);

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
  // Listed by the page, its file not here yet.
  bool coming(std::string_view id) const;

  struct Note {
    std::string id;
    ChannelId channel;
    const char* event;  // "play", "volume" or "stop"
    double volume;
    double at;
  };
  // A channel that may still sound: its sound, volume and end (infinity:
  // endless, or its sound still on its way), and how it was started.
  struct Channel {
    std::string id;
    double volume;
    double endsAt;
    double startedAt;
    double startMs;
    int loops;
  };
  static double endOf(const SoundFileInfo& info, const Channel& c);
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

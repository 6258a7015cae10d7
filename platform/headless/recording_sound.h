#pragma once
// The headless sound service: plays nothing, records every play on the
// runtime's virtual clock, so tests and the runner's state files can see what
// was heard, at which volume, and when it stopped or ended.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/sound.h"
#include "services/sound_file.h"

namespace rt {

struct VolumeChange {
  double at;  // ms
  double volume;
};

struct SoundPlay {
  std::string id;
  ChannelId channel = 0;  // 0: the sound could not be read, so nothing played
  int loops = 1;
  double at = 0.0;       // ms on the runtime's clock
  double startMs = 0.0;  // where each pass starts in the sound
  double volume = 1.0;   // the last volume set on the channel
  std::vector<VolumeChange> volumeChanges;
  std::optional<double> stoppedAt;  // ms, cut by stopAll
  std::optional<double> endsAt;     // ms, when it ends by itself; none when endless

  bool soundingAt(double ms) const;
  // The channel's volume at `ms` (changes at exactly `ms` count).
  double volumeAt(double ms) const;
};

// One thing a channel did, in the order it happened: the state file's `sounds`.
struct SoundEvent {
  enum class Kind { Play, Volume, Stop };
  Kind kind = Kind::Play;
  std::string id;
  ChannelId channel = 0;  // 0: a play whose sound could not be read
  double volume = 1.0;    // the channel's volume after the event
  double at = 0.0;        // ms on the runtime's clock
};

class RecordingSound final : public SoundService {
 public:
  // `clock` gives the runtime's virtual time in ms; throws std::invalid_argument without one.
  RecordingSound(std::function<double()> clock, std::filesystem::path folder);

  bool has(std::string_view id) const override;
  ChannelId play(std::string_view id, int loops = 1, double startMs = 0) override;
  void setVolume(ChannelId channel, double volume) override;
  void stop(ChannelId channel) override;
  void stopAll() override;
  std::vector<std::string> verify(const std::vector<std::string>& ids) const override;

  const std::vector<SoundPlay>& plays() const { return plays_; }
  // Plays, volume changes and stops (by stop or stopAll, of channels still
  // sounding) since the last call, each returned once.
  std::vector<SoundEvent> takeEvents();
  // The plays still sounding at the clock's now.
  std::vector<SoundPlay> playing() const;
  // The sound's length in ms, read from its file on first use; none if unreadable.
  std::optional<double> lengthMs(std::string_view id) const;

 private:
  struct Known {
    std::string error;  // "" when readable
    SoundFileInfo info;
  };
  const Known& lookup(std::string_view id) const;
  SoundPlay* find(ChannelId channel);

  std::function<double()> clock_;
  std::filesystem::path folder_;
  mutable std::map<std::string, Known, std::less<>> known_;
  std::vector<SoundPlay> plays_;
  std::vector<std::size_t> byChannel_;  // index into plays_ of channel n at n - 1
  std::vector<SoundEvent> events_;       // not taken yet
  ChannelId nextChannel_ = 1;
};

}  // namespace rt

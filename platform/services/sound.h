#pragma once
// Sounds found by linkage name (a file in the sounds folder), played with a loop
// count on a channel that carries its own volume.

#include <string>
#include <string_view>
#include <vector>

namespace rt {

using ChannelId = int;  // 0 means no channel

// The loop count the music asks for; every backend treats it as endless.
inline constexpr int kLoopForever = 2147483647;

class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual bool has(std::string_view id) const = 0;
  // Plays `loops` passes (a loop count of 0 or 1 plays once), each from
  // `startMs`. A new channel starts at full volume. Returns the channel: ids
  // are never reused, so a stale one is harmless. Returns 0 when the sound
  // cannot be found or read; with no audio device the game goes silent, and
  // play still returns a channel that simply makes no sound.
  virtual ChannelId play(std::string_view id, int loops = 1, double startMs = 0) = 0;
  // 0..1; a channel that ended or was stopped ignores it.
  virtual void setVolume(ChannelId channel, double volume) = 0;
  // Stops one channel; a channel that ended, was stopped or is 0 is left alone.
  virtual void stop(ChannelId channel) = 0;
  virtual void stopAll() = 0;
  // Checks that every id names a readable sound; returns a message per failure,
  // naming the id and its file.
  virtual std::vector<std::string> verify(const std::vector<std::string>& ids) const = 0;
};

}  // namespace rt

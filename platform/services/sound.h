#pragma once
// Sounds found by linkage name (a file in the sounds folder), played with a loop
// count on a channel that carries its own volume.

#include <string>
#include <string_view>
#include <vector>

namespace rt {

using ChannelId = int;  // 0 means no channel

class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual bool has(std::string_view id) const = 0;
  // Plays from `startMs` and then `loops` - 1 more times (a loop count of 0 or
  // 1 plays once). Returns the channel, or 0 when nothing could play (no device).
  virtual ChannelId play(std::string_view id, int loops = 1, double startMs = 0) = 0;
  // 0..1; a channel that ended or was stopped ignores it.
  virtual void setVolume(ChannelId channel, double volume) = 0;
  virtual void stopAll() = 0;
  // Checks that every id names a readable sound; returns a message per failure.
  virtual std::vector<std::string> verify(const std::vector<std::string>& ids) const = 0;
};

}  // namespace rt

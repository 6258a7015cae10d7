/*
 * Plays sounds through the page while keeping its own record of them. Each play takes a new
 * channel number, and its expected end is worked out from the file's length, since nothing here
 * hears back from the page. That estimate decides whether a stop is worth noting and when a
 * channel is forgotten. Notes gather in a queue until takeNew() hands them over and empties it.
 */
#include "web_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "automation/state_file.h"
#include "page_js.h"

namespace rt {

WebSound::WebSound(std::filesystem::path folder, std::function<double()> clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
  er_audio_init();
}

// Failures are remembered too, so an unreadable sound is read and reported once. The reference
// stays good because map entries do not move.
const WebSound::Known& WebSound::lookup(std::string_view id) const {
  auto it = known_.find(id);
  if (it != known_.end()) return it->second;
  Known k;
  k.error = readSoundFile(folder_, id, false, k.info);
  if (!k.error.empty()) std::fprintf(stderr, "%s\n", k.error.c_str());
  return known_.emplace(std::string(id), std::move(k)).first->second;
}

bool WebSound::has(std::string_view id) const {
  std::filesystem::path path = soundPath(folder_, id);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void WebSound::note(Note n) {
  // When full, the oldest note makes way for the new one.
  if (notes_.size() >= kMaxNotes) notes_.pop_front();
  notes_.push_back(std::move(n));
}

ChannelId WebSound::play(std::string_view id, int loops, double startMs) {
  double now = clock_ ? clock_() : 0.0;
  const Known& k = lookup(id);
  if (!k.error.empty()) {
    note({std::string(id), 0, "play", 1.0, now});
    return 0;
  }
  ChannelId channel = next_++;
  note({std::string(id), channel, "play", 1.0, now});
  std::string name(id);
  std::string path = soundPath(folder_, id).string();
  // Negative, NaN and infinite starts all play from the beginning.
  if (!(startMs >= 0) || !std::isfinite(startMs)) startMs = 0;
  // A 3000 ms sound started at 500 when the clock reads 1000 ends at 3500. A loop count below 1
  // counts as one play.
  double ends = loops == kLoopForever ? std::numeric_limits<double>::infinity()
                                      : now + std::max(0.0, k.info.lengthMs() - startMs) * std::max(1, loops);
  // Keeps the map from filling with ended channels when takeNew() is seldom called.
  if (sounding_.size() > 64) forgetEnded(now);
  sounding_[channel] = {name, 1.0, ends};
  er_audio_play(channel, name.c_str(), path.c_str(), loops, startMs, 1.0);
  return channel;
}

void WebSound::setVolume(ChannelId channel, double volume) {
  // Channel 0 is a failed play, and numbers from next_ on were not given out yet. NaN is refused
  // here because clamp would let it through.
  if (channel <= 0 || channel >= next_ || std::isnan(volume)) return;
  volume = std::clamp(volume, 0.0, 1.0);
  auto it = sounding_.find(channel);
  if (it != sounding_.end()) {
    it->second.volume = volume;
    note({it->second.id, channel, "volume", volume, clock_ ? clock_() : 0.0});
  }
  er_audio_volume(channel, volume);
}

void WebSound::stop(ChannelId channel) {
  if (channel <= 0 || channel >= next_) return;
  double now = clock_ ? clock_() : 0.0;
  auto it = sounding_.find(channel);
  if (it != sounding_.end()) {
    // A sound already past its end is dropped without a note, but the page is still told to stop
    // it.
    if (it->second.endsAt > now) note({it->second.id, channel, "stop", it->second.volume, now});
    sounding_.erase(it);
  }
  er_audio_stop(channel);
}

void WebSound::stopAll() {
  double now = clock_ ? clock_() : 0.0;
  for (const auto& [channel, c] : sounding_)
    if (c.endsAt > now) note({c.id, channel, "stop", c.volume, now});
  sounding_.clear();
  er_audio_stop_all();
}

std::vector<std::string> WebSound::verify(const std::vector<std::string>& ids) const {
  std::vector<std::string> problems;
  for (const std::string& id : ids) {
    const Known& k = lookup(id);
    if (!k.error.empty()) {
      problems.push_back(k.error);
      continue;
    }
    er_audio_prepare(id.c_str(), soundPath(folder_, id).string().c_str());
  }
  return problems;
}

nlohmann::json WebSound::takeNew() {
  nlohmann::json a = nlohmann::json::array();
  for (const Note& n : notes_) a.push_back(soundNote(n.id, n.channel, n.event, n.volume, n.at));
  notes_.clear();
  // Channels due to end exactly now go as well; endless ones have an infinite end and stay until
  // stopped.
  forgetEnded(clock_ ? clock_() : 0.0);
  return a;
}

void WebSound::forgetEnded(double now) {
  for (auto it = sounding_.begin(); it != sounding_.end();) it = it->second.endsAt <= now ? sounding_.erase(it) : std::next(it);
}

}  // namespace rt

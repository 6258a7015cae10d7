#include "web_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "page_js.h"

namespace rt {

WebSound::WebSound(std::filesystem::path folder, std::function<double()> clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
  er_audio_init();
}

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

ChannelId WebSound::play(std::string_view id, int loops, double startMs) {
  double now = clock_ ? clock_() : 0.0;
  if (notes_.size() >= kMaxNotes) notes_.pop_front();
  if (!lookup(id).error.empty()) {
    notes_.push_back({std::string(id), 0, 1.0, now});
    return 0;
  }
  ChannelId channel = next_++;
  notes_.push_back({std::string(id), channel, 1.0, now});
  std::string name(id);
  std::string path = soundPath(folder_, id).string();
  if (!(startMs >= 0) || !std::isfinite(startMs)) startMs = 0;
  er_audio_play(channel, name.c_str(), path.c_str(), loops, startMs, 1.0);
  return channel;
}

void WebSound::setVolume(ChannelId channel, double volume) {
  if (channel <= 0 || channel >= next_ || std::isnan(volume)) return;
  volume = std::clamp(volume, 0.0, 1.0);
  // Recent channels are at the back.
  for (auto it = notes_.rbegin(); it != notes_.rend(); ++it)
    if (it->channel == channel) {
      it->volume = volume;
      break;
    }
  er_audio_volume(channel, volume);
}

void WebSound::stop(ChannelId channel) {
  if (channel <= 0 || channel >= next_) return;
  er_audio_stop(channel);
}

void WebSound::stopAll() { er_audio_stop_all(); }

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
  for (const Play& p : notes_)
    a.push_back({{"id", p.id}, {"channel", p.channel}, {"volume", p.volume}, {"at", p.at}});
  notes_.clear();
  return a;
}

}  // namespace rt

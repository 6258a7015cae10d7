/*
 * Each sound request goes to the page's audio functions while this side keeps its own books:
 * header reads cached by sound, channels with a computed end, and a capped list of notes. A play
 * of a file already here takes its end from the cached length; one still on its way gets an
 * infinite end, which arrived() replaces once the file is in or has failed. takeNew() hands over
 * the notes and drops the channels whose end has passed.
 */
#include "web_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "automation/state_file.h"
#include "page_js.h"

namespace rt {

namespace {
WebSound* g_sound = nullptr;
}

WebSound::WebSound(std::filesystem::path folder, std::function<double()> clock)
    : folder_(std::move(folder)), clock_(std::move(clock)) {
  er_audio_init();
  g_sound = this;
}

WebSound::~WebSound() {
  // A later instance may have taken the pointer over in its constructor, so only the current one
  // clears it.
  if (g_sound == this) g_sound = nullptr;
}

WebSound* WebSound::current() { return g_sound; }

bool WebSound::coming(std::string_view id) const {
  // The name is checked before the page is asked, and copied because a string_view need not end in
  // a null.
  return isSoundName(id) && er_audio_coming(std::string(id).c_str()) != 0;
}

// Failures are cached as well as good reads, so each is printed once and stays until arrived()
// erases it. Callers test coming() first, so that a file not here yet is not read too early.
// References into the map survive later insertions.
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
  return !path.empty() && (std::filesystem::is_regular_file(path, ec) || coming(id));
}

void WebSound::note(Note n) {
  if (notes_.size() >= kMaxNotes) notes_.pop_front();
  notes_.push_back(std::move(n));
}

// A 2000 ms sound started at 1000 from 500 with 3 loops ends at 1000 + 1500 * 3 = 5500. A start
// past the sound's length gives an end equal to the start, and loops below 1 count as one pass.
double WebSound::endOf(const SoundFileInfo& info, const Channel& c) {
  return c.loops == kLoopForever ? std::numeric_limits<double>::infinity()
                                 : c.startedAt + std::max(0.0, info.lengthMs() - c.startMs) * std::max(1, c.loops);
}

ChannelId WebSound::play(std::string_view id, int loops, double startMs) {
  double now = clock_ ? clock_() : 0.0;
  const Known* k = coming(id) ? nullptr : &lookup(id);
  if (k && !k->error.empty()) {
    note({std::string(id), 0, "play", 1.0, now});
    return 0;
  }
  ChannelId channel = next_++;
  note({std::string(id), channel, "play", 1.0, now});
  std::string name(id);
  std::string path = soundPath(folder_, id).string();
  // The negated comparison also catches NaN, which `startMs < 0` would let through.
  if (!(startMs >= 0) || !std::isfinite(startMs)) startMs = 0;
  Channel c{name, 1.0, std::numeric_limits<double>::infinity(), now, startMs, loops};
  if (k) c.endsAt = endOf(k->info, c);
  // Keeps the map small when takeNew() is not called; endless and waiting channels survive this,
  // so it can still exceed 64.
  if (sounding_.size() > 64) forgetEnded(now);
  sounding_[channel] = c;
  er_audio_play(channel, name.c_str(), path.c_str(), loops, startMs, 1.0);
  return channel;
}

void WebSound::arrived(std::string_view id, bool ok) {
  if (!isSoundName(id)) return;
  // Neither lookup() nor emplace() replaces an existing entry, so an old result would otherwise
  // outlive the new file.
  if (auto it = known_.find(id); it != known_.end()) known_.erase(it);
  const std::string path = soundPath(folder_, id).string();
  const Known* k = nullptr;
  if (ok) {
    k = &lookup(id);
  } else {
    Known failed;
    failed.error = "sound \"" + std::string(id) + "\": " + path + " could not be fetched";
    std::fprintf(stderr, "%s\n", failed.error.c_str());
    k = &known_.emplace(std::string(id), std::move(failed)).first->second;
  }
  // The channels started while it was on its way end as it would have, or now.
  for (auto& [channel, c] : sounding_)
    if (c.id == id) c.endsAt = k->error.empty() ? endOf(k->info, c) : c.startedAt;
  if (k->error.empty()) {
    er_audio_prepare(std::string(id).c_str(), path.c_str());
  } else {
    er_audio_unreadable(std::string(id).c_str());
  }
}

void WebSound::setVolume(ChannelId channel, double volume) {
  // Only ids already handed out pass, and NaN is refused because clamp would return it unchanged.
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
    // A channel past its computed end gets no note, yet it is still forgotten here and stopped on
    // the page.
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
    if (coming(id)) continue;  // checked as it comes in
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
  forgetEnded(clock_ ? clock_() : 0.0);
  return a;
}

void WebSound::forgetEnded(double now) {
  // An infinite end is never reached, so endless and waiting channels stay until stopped or, for
  // the latter, until arrived() sets their end.
  for (auto it = sounding_.begin(); it != sounding_.end();) it = it->second.endsAt <= now ? sounding_.erase(it) : std::next(it);
}

}  // namespace rt

// --- entry points for audio.js ---

extern "C" {

EMSCRIPTEN_KEEPALIVE void er_web_sound_arrived(const char* id, int ok) {
  if (rt::WebSound* sound = rt::WebSound::current(); sound && id) sound->arrived(id, ok != 0);
}
}

/*
 * Keeps a ledger of plays instead of making sound, with times read from the clock it was given.
 * play() appends an entry and, for a readable sound, hands out a channel that later volume and
 * stop calls resolve back to that entry. Whether a play still sounds is not stored but worked out
 * from its start, stop and end times. Changes also go to an event queue that takeEvents() empties,
 * while the ledger itself keeps growing.
 */
#include "headless/recording_sound.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace rt {

bool SoundPlay::soundingAt(double ms) const {
  if (channel == 0 || ms < at) return false;
  // The end is exclusive: a play from 100 to 600 sounds at 100 and at 599, but not at 600.
  if (stoppedAt && *stoppedAt <= ms) return false;
  return !endsAt || *endsAt > ms;
}

double SoundPlay::volumeAt(double ms) const {
  double v = 1.0;
  for (const VolumeChange& c : volumeChanges) {
    // Breaking off here relies on the changes being in time order, which holds as long as the
    // clock does not run backwards.
    if (c.at > ms) break;
    v = c.volume;
  }
  return v;
}

RecordingSound::RecordingSound(std::function<double()> clock, std::filesystem::path folder)
    : clock_(std::move(clock)), folder_(std::move(folder)) {
  if (!clock_) throw std::invalid_argument("RecordingSound needs a clock");
}

const RecordingSound::Known& RecordingSound::lookup(std::string_view id) const {
  auto it = known_.find(id);
  if (it == known_.end()) {
    Known k;
    // A failure is cached like a success, so a file that appears later is still unreadable to
    // play() and lengthMs(), though has() and verify() look at the disk again.
    k.error = readSoundFile(folder_, id, false, k.info);
    it = known_.emplace(std::string(id), std::move(k)).first;
  }
  return it->second;
}

bool RecordingSound::has(std::string_view id) const {
  std::filesystem::path path = soundPath(folder_, id);
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::optional<double> RecordingSound::lengthMs(std::string_view id) const {
  const Known& k = lookup(id);
  if (!k.error.empty()) return std::nullopt;
  return k.info.lengthMs();
}

ChannelId RecordingSound::play(std::string_view id, int loops, double startMs) {
  const double now = clock_();
  SoundPlay p;
  p.id = std::string(id);
  p.loops = loops;
  p.at = now;
  p.startMs = std::max(0.0, startMs);
  std::optional<double> length = lengthMs(id);
  if (!length) {
    // Kept in the record, so a run that asks for a missing sound shows it.
    p.endsAt = now;
    events_.push_back({SoundEvent::Kind::Play, p.id, 0, 1.0, now});
    plays_.push_back(std::move(p));
    return 0;
  }
  p.channel = nextChannel_++;
  // Must come before the play is appended: the size now is the index it will get. Unreadable plays
  // take a place in plays_ but no channel, so the two numberings drift apart.
  byChannel_.push_back(plays_.size());
  if (loops != kLoopForever) {
    // A 1000 ms sound started at 200 with 3 loops ends 2400 ms from now. A start beyond the end
    // gives passes of zero length, and a loop count below 1 counts as one pass.
    double pass = std::max(0.0, *length - p.startMs);
    p.endsAt = now + pass * std::max(1, loops);
  }
  events_.push_back({SoundEvent::Kind::Play, p.id, p.channel, 1.0, now});
  plays_.push_back(std::move(p));
  return plays_.back().channel;
}

SoundPlay* RecordingSound::find(ChannelId channel) {
  if (channel <= 0 || static_cast<std::size_t>(channel) > byChannel_.size()) return nullptr;
  // The pointer holds only until the next play(), which may move the vector's storage.
  return &plays_[byChannel_[static_cast<std::size_t>(channel) - 1]];
}

void RecordingSound::setVolume(ChannelId channel, double volume) {
  // std::clamp would let a NaN through, since its comparisons are all false.
  if (std::isnan(volume)) return;
  const double now = clock_();
  SoundPlay* p = find(channel);
  if (!p || !p->soundingAt(now)) return;
  p->volume = std::clamp(volume, 0.0, 1.0);
  p->volumeChanges.push_back({now, p->volume});
  events_.push_back({SoundEvent::Kind::Volume, p->id, p->channel, p->volume, now});
}

void RecordingSound::stop(ChannelId channel) {
  const double now = clock_();
  SoundPlay* p = find(channel);
  if (p && p->soundingAt(now)) {
    p->stoppedAt = now;
    events_.push_back({SoundEvent::Kind::Stop, p->id, p->channel, p->volume, now});
  }
}

void RecordingSound::stopAll() {
  const double now = clock_();
  for (SoundPlay& p : plays_) {
    if (!p.soundingAt(now)) continue;
    p.stoppedAt = now;
    events_.push_back({SoundEvent::Kind::Stop, p.id, p.channel, p.volume, now});
  }
}

std::vector<std::string> RecordingSound::verify(const std::vector<std::string>& ids) const {
  std::vector<std::string> problems;
  for (const std::string& id : ids) {
    SoundFileInfo info;
    std::string error = readSoundFile(folder_, id, true, info);
    if (!error.empty()) problems.push_back(std::move(error));
  }
  return problems;
}

std::vector<SoundEvent> RecordingSound::takeEvents() { return std::exchange(events_, {}); }

std::vector<SoundPlay> RecordingSound::playing() const {
  const double now = clock_();
  std::vector<SoundPlay> out;
  for (const SoundPlay& p : plays_) {
    if (p.soundingAt(now)) out.push_back(p);
  }
  return out;
}

}  // namespace rt

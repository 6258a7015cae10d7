/*
 * Records sound calls in one list that tests can inspect. Playing appends an entry under a new
 * channel, volume and stop calls find entries by that channel, and the queries search the same
 * list by id. Stopping only sets a flag, so finished plays stay in the list.
 */
#pragma once
// A sound service that only remembers: every play with its channel and the
// volume its channel had last, and every stop of all sounds.

#include <map>
#include <string>
#include <vector>

#include "services/sound.h"

namespace fixture {

class FakeSound : public rt::SoundService {
 public:
  struct Play {
    std::string id;
    rt::ChannelId channel;
    int loops;
    double startMs;
    double volume = 1;
    bool stopped = false;
  };
  std::vector<Play> plays;
  int stopAlls = 0;

  bool has(std::string_view) const override { return true; }
  rt::ChannelId play(std::string_view id, int loops, double startMs) override {
    plays.push_back({std::string(id), next_, loops, startMs});
    return next_++;
  }
  void setVolume(rt::ChannelId ch, double v) override {
    // A stopped entry keeps the volume it had when it stopped.
    for (auto& p : plays)
      if (p.channel == ch && !p.stopped) p.volume = v;
  }
  void stop(rt::ChannelId ch) override {
    for (auto& p : plays)
      if (p.channel == ch) p.stopped = true;
  }
  void stopAll() override {
    ++stopAlls;
    for (auto& p : plays) p.stopped = true;
  }
  std::vector<std::string> verify(const std::vector<std::string>&) const override { return {}; }

  // Searches from the newest play back. The pointer goes into the vector, so a later play may
  // invalidate it.
  const Play* last(const std::string& id) const {
    for (auto it = plays.rbegin(); it != plays.rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  }
  int soundingCount(const std::string& id) const {
    int n = 0;
    for (const auto& p : plays) n += p.id == id && !p.stopped;
    return n;
  }
  // Judges by the newest play alone: if that has stopped while an older one runs on, this is false
  // though soundingCount gives 1.
  bool sounding(const std::string& id) const {
    const Play* p = last(id);
    return p && !p->stopped;
  }

 private:
  rt::ChannelId next_ = 1;
};

}  // namespace fixture

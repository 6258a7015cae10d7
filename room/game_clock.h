#pragma once
// The clock that counts the seconds of play, and the pause toggle that stops it.

#include <cstdint>
#include <memory>
#include <string>

namespace rt {
class Timer;
}

namespace room {

class RoomClip;

class GameClock {
 public:
  explicit GameClock(RoomClip& room) : room_(room) {}

  // The room's set-up: a 1000 ms timer without end, "00:00" shown.
  void start();
  void gtimefun();
  // The win: the timer stops and its tick is unregistered.
  void stop();
  // The pause toggle `pausebut` (and its overlay, which resumes too).
  void pauseit();
  std::string clockText() const;

  std::shared_ptr<rt::Timer> gtime;
  int32_t sec = 0, min = 0;
  std::string ssec = "00", smin = "00";

 private:
  RoomClip& room_;
};

}  // namespace room

/*
 * Parks each host on frame 1 and moves it on to frame 2 straight away when its row names a flag
 * that is set.
 */
#include "hosts.h"

namespace objects {

const std::vector<HostRow>& hosts() {
  using M = room::MyVar;
  static const std::vector<HostRow> rows = {
      {"Symbol20_504", "starDoor", "f6", &M::stars, {"s1", "s2"}},
      {"ExitLock", "kDoor", "f43", nullptr, {"kHit", "k1", "k2", "k3"}},
  };
  return rows;
}

void Host::attached() {
  frame(1, [this] {
    clip().stop();
    if (row_.frame2When && room::store().*row_.frame2When) clip().gotoAndStop(2);
  });
}

}  // namespace objects

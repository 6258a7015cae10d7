#pragma once
// The inventory bar `speedControl`: the items collected and not yet used up, in
// the order collected, four at a time between two scroll arrows. Set up once
// the start-up poll has waited for the connectivity probe.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/scheduler.h"

namespace rt {
class Node;
}

namespace room {

class RoomClip;

class InventoryBar {
 public:
  explicit InventoryBar(RoomClip& room) : room_(room) {}

  // Frame 1 of the room: the 37 items hidden and pressable, the list empty.
  void prepareItems();
  // Shows the loading indicator and starts the 100 ms start-up poll.
  void startPoll();
  void netWaitFun();
  void invSetupFun();

  void andInvFunc(rt::Node* item);
  void invSpliceFun(rt::Node* item);
  void invArrangeFun();
  void invRevArrangeFun();
  void invResetFun(int position);
  void invMoveFun();
  // The win takes the scroll step off the frame tick.
  void stopScrolling();

  rt::Node* item(std::string_view name) const;
  int barCount() const { return static_cast<int>(andInvArray.size()) - 1; }
  std::vector<std::string> barNames() const;
  bool pollRunning() const { return netPoll != 0; }

  std::vector<rt::Node*> invArray;     // the 37 items, placeholder at 0
  std::vector<rt::Node*> andInvArray;  // the items in the bar, placeholder at 0
  double values = 30;                  // the row's height in the bar
  int invMoveNum = 0;                  // 0 still, 1 left arrow held, 2 right arrow held
  int netCnt = 0;                      // ticks of the start-up poll
  rt::TaskId netPoll = 0;
  std::map<rt::Node*, int> initInd;    // each item's depth in the bar

 private:
  void setArrowAlpha(double a);
  void arrowReleased();
  rt::Node* at(int k) const { return andInvArray[static_cast<size_t>(k)]; }

  RoomClip& room_;
  int comeToRest_ = 0;     // after a release: the direction it steps on to the next slot
  double pressedAt_ = 0;   // the first item's x when the arrow was pressed
};

}  // namespace room

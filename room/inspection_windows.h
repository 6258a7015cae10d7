#pragma once
// Closing an inspection window: the item comes back into the bar in its new
// look, or stays out once it is used up; then the view it was opened from.

namespace room {

class RoomClip;

class InspectionWindows {
 public:
  explicit InspectionWindows(RoomClip& room) : room_(room) {}

  void closebtnfun();
  // The marks of Box1 (eggs), ClrPpr (colour pieces), Crds (cards) and Clrs
  // (colour papers): mark s shows exactly when member s is placed.
  void visiFun();
  void visiFun1();
  void visiFun2();
  void visiFun3();
  // Shows the view in cframe (closing a window, taking a window's prize).
  void showCframe();

 private:
  RoomClip& room_;
};

}  // namespace room

#pragma once
// The help menu opened from the bar, and the panels that slide over it: the
// instructions, the category menu and catalogue, the walkthrough.

#include <string>
#include <string_view>

namespace room {

class RoomClip;

class HelpMenu {
 public:
  explicit HelpMenu(RoomClip& room) : room_(room) {}

  // The room's set-up: the category items and the panels' close buttons.
  void wirePanels();
  void helpFunc();
  void helpEnaFun();
  void helpClsFunc();
  void helpDisFun();
  void musicFunc();
  void instFunc();
  void inscloseFunc();
  void instMcClsFunc();
  void mgamesfun();
  void clickFunc(std::string_view itemName);
  void closeFunc();
  void catcloseFunc();
  void wthrwfun();
  void wthrwClsFunc();

  std::string str;  // the chosen catalogue category, "1" to "4"

 private:
  RoomClip& room_;
};

}  // namespace room

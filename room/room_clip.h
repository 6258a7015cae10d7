#pragma once
// Sym312456bol1_39: the room. Its frames 2 to 45 are the views; around them it
// carries the inventory bar, the clock, the pause toggle and the help menu, and
// it ends the game. Object and puzzle clips reach it through owner<RoomClip>()
// for the input lock, sounds, the bar, the combination checks and the views.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "core/scheduler.h"
#include "my_var.h"

namespace shell {
class ShellClip;
class AppRoot;
}  // namespace shell

namespace room {

class RoomClip : public rt::Behaviour {
 public:
  void attached() override;

  // --- views and navigation ---
  std::string_view viewLabel() const;  // "" on the set-up frame
  void showView(std::string_view label);
  void showFrame(int frame);
  void leftbtnFun();
  void rightbtnFun();
  void downbtnFun();
  void SwipeAndTap();
  void remov();
  void onTouchBegin(rt::Point p, int id);
  void onTouchEnd(rt::Point p);
  double fingerX = 0, fingerY = 0;
  int touchMoveID = 0;
  bool swipe = false;  // the input lock holds swipes off

  // --- input lock ---
  void DisabledFunc();
  void EnabledFunc();
  bool inputLocked() const { return swipe; }

  // --- sounds ---
  void playSound(std::string_view soundId);

  // --- inventory bar ---
  std::vector<rt::Node*> invArray;     // the 37 items, placeholder at 0
  std::vector<rt::Node*> andInvArray;  // the items in the bar, placeholder at 0
  double values = 30;
  int invMoveNum = 0;
  int netCnt = 0;
  rt::TaskId netPoll = 0;                 // the start-up poll
  std::map<rt::Node*, int> initInd;       // each item's depth in the bar
  void andInvFunc(rt::Node* item);
  void invSpliceFun(rt::Node* item);
  void invArrangeFun();
  void invRevArrangeFun();
  void invResetFun(int position);
  void invMoveFun();
  void netWaitFun();
  void invSetupFun();
  int barCount() const { return static_cast<int>(andInvArray.size()) - 1; }
  std::vector<std::string> barNames() const;
  rt::Node* item(std::string_view name) const;

  // --- dragging ---
  rt::Node* curinvMc = nullptr;
  rt::Point h;
  rt::TaskId delayTime = 0;
  void bstartdrag(rt::Node* item);
  void bstopdrag();
  void delayFun();
  void Leave();
  // The combination check of a group, by its name (starCheck ... keyIconCheck).
  void check(std::string_view name);
  void starCheck() { check("starCheck"); }
  void keyIconCheck() { check("keyIconCheck"); }

  // --- inspection windows ---
  void closebtnfun();
  void visiFun();
  void visiFun1();
  void visiFun2();
  void visiFun3();
  // Shows the view in cframe (closing a window, taking a window's prize).
  void showCframe();

  // --- clock, pause, help, win ---
  std::shared_ptr<rt::Timer> gtime;
  int32_t sec = 0, min = 0;
  std::string ssec, smin;
  std::string str;  // the chosen catalogue category, "1" to "4"
  void gtimefun();
  void pauseit();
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
  void callCong();
  std::string clockText() const;

  shell::ShellClip& shell() const;
  shell::AppRoot& root() const;

 private:
  void setUp();
  void viewAction(int frame);
  void armHotspots(std::string_view wall);
  void stepWall(int step);
  void stepBack();
  void navButton(const char* name, const char* handler, void (RoomClip::*fn)());
  void setArrowAlpha(double a);
  rt::Node* child(std::string_view path) const;
  void tapOnce(rt::Node* n, const std::string& handler, std::function<void()> fn);
};

}  // namespace room

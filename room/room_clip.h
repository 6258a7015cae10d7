#pragma once
// Sym312456bol1_39: the room. Its frames 2 to 45 are the views; around them it
// carries the inventory bar, the clock, the pause toggle and the help menu, and
// it ends the game. Its work is split into parts that own their fields; object
// and puzzle clips see only the Room interface it implements.

#include <string_view>

#include "core/behaviour.h"
#include "drag.h"
#include "game_clock.h"
#include "help_menu.h"
#include "inspection_windows.h"
#include "inventory_bar.h"
#include "my_var.h"
#include "navigation.h"
#include "room.h"
#include "swipe.h"

namespace shell {
class ShellClip;
class AppRoot;
}  // namespace shell

namespace room {

class RoomClip : public rt::Behaviour, public Room {
 public:
  static constexpr std::string_view kClass = "Sym312456bol1_39";

  RoomClip();
  void attached() override;

  // --- the parts ---
  Navigation& nav() { return nav_; }
  Swipe& swipes() { return swipe_; }
  InventoryBar& bar() { return bar_; }
  const InventoryBar& bar() const { return bar_; }
  Drag& drag() { return drag_; }
  InspectionWindows& windows() { return windows_; }
  GameClock& clock() { return clock_; }
  const GameClock& clock() const { return clock_; }
  HelpMenu& help() { return help_; }

  // --- views ---
  std::string_view viewLabel() const;  // "" on the set-up frame
  void showView(std::string_view label);
  void showFrame(int frame);

  // --- Room ---
  void playSound(std::string_view soundId) override;
  void stopAllSounds() override;
  void DisabledFunc() override;
  void EnabledFunc() override;
  bool inputLocked() const override { return swipe; }
  rt::Node* item(std::string_view name) const override { return bar_.item(name); }
  void andInvFunc(rt::Node* it) override { bar_.andInvFunc(it); }
  void invSpliceFun(rt::Node* it) override { bar_.invSpliceFun(it); }
  void check(Group group) override;
  void showCframe() override { windows_.showCframe(); }
  void callCong() override;
  void hideRightButton() override;

  // True while the input lock is held: swipes do nothing then.
  bool swipe = false;

  shell::ShellClip& shell() const;
  shell::AppRoot& root() const;

 private:
  void setUp();

  Navigation nav_;
  Swipe swipe_;
  InventoryBar bar_;
  Drag drag_;
  InspectionWindows windows_;
  GameClock clock_;
  HelpMenu help_;
};

}  // namespace room

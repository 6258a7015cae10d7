/*
 * Ties the room's parts together: frame 1 runs the set-up and each later frame is handed to the
 * navigation, while most calls from object clips pass straight to the part or shell that does the
 * work. The input lock and the group checks are handled here, the checks working on the shared
 * store.
 */
#include "room_clip.h"

#include "core/runtime.h"
#include "drop_table.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"
#include "views.h"

namespace room {

RoomClip::RoomClip()
    : nav_(*this), swipe_(*this), bar_(*this), drag_(*this), windows_(*this), clock_(*this), help_(*this) {}

void RoomClip::attached() {
  frame(1, [this] { setUp(); });
  // The loop variable is captured by value, so each handler keeps its own frame number.
  for (int f = 2; f <= clip().totalFrames(); ++f) frame(f, [this, f] { nav_.viewAction(f); });
}

shell::ShellClip& RoomClip::shell() const { return owner<shell::ShellClip>(); }
shell::AppRoot& RoomClip::root() const { return owner<shell::AppRoot>(); }

std::string_view RoomClip::viewLabel() const {
  const View* v = viewOfFrame(clip().currentFrame());
  return v ? v->label : std::string_view{};
}

void RoomClip::showView(std::string_view label) { clip().gotoAndStop(frameOfView(label)); }
void RoomClip::showFrame(int frame) { clip().gotoAndStop(frame); }

void RoomClip::playSound(std::string_view soundId) { shell().playSound1(soundId); }
void RoomClip::stopAllSounds() { shell().stopAllSounds(); }

void RoomClip::DisabledFunc() {
  // The flag is what inputLocked() reports, and the two switches below act on the clip itself;
  // EnabledFunc must undo all three.
  swipe = true;
  clip().setMouseEnabled(false);
  clip().setMouseChildren(false);
}

void RoomClip::EnabledFunc() {
  swipe = false;
  clip().setMouseEnabled(true);
  clip().setMouseChildren(true);
}

void RoomClip::check(Group group) {
  const GroupCheck& c = groupCheck(group);
  MyVar& s = store();
  for (auto member : c.members)
    if (!(s.*member)) return;
  // Set before any view or clip moves, because showing a view runs its frame action, which reads
  // the store.
  s.*(c.flag) = true;
  if (c.then == GroupCheck::Then::ShowMain) {
    showView("main");
    return;
  }
  rt::Clip* target = clipAt(c.clip);
  // The group's flag stays set even when its clip cannot be found.
  if (!target) return;
  if (c.then == GroupCheck::Then::StopAt2)
    target->gotoAndStop(2);
  else
    target->gotoAndPlay(2);
}

void RoomClip::hideRightButton() { show("rightbtn", false); }

void RoomClip::callCong() {
  // The room's running parts are stopped before the shell moves to the end screen.
  swipe_.remov();
  clock_.stop();
  bar_.stopScrolling();
  shell().clip().gotoAndStop("cong");
}

void RoomClip::setUp() {
  swipe_.touchMoveID = 0;
  swipe = false;
  for (const char* n : {"HelpMc", "wthrough1", "vidLoader"}) show(n, false);
  help_.wirePanels();
  show("pausemc", false);
  clock_.start();
  if (rt::Node* p = child("pausebut")) {
    p->setButtonMode(true);
    onTap(*p, "pauseit", [this] { clock_.pauseit(); });
  }
  // Must come before the poll and before visiFun: both the bar's set-up and the item lookup rely
  // on the lists filled here.
  bar_.prepareItems();
  bar_.startPoll();
  showView("main");
  // Matches Box1's egg marks to the store, which a new game has cleared to false.
  windows_.visiFun();
}

}  // namespace room

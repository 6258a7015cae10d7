#pragma once
// What an object or puzzle clip may ask of the room it stands in: sound, the
// input lock, the bar and its item clips, the combination checks, going back
// to the view an inspection window was opened from, and the end of the game.
// Object clips reach it with owner<room::Room>(); they never see the room clip.

#include <string_view>

#include "core/node.h"
#include "groups.h"

namespace room {

class Room {
 public:
  virtual ~Room() = default;

  // Plays the effect with that linkage name once, at the effect volume.
  virtual void playSound(std::string_view soundId) = 0;
  // Every sound stops, music and effects alike (the exit door's finale).
  virtual void stopAllSounds() = 0;

  // The input lock: taps, presses and swipes of the whole room off, and on
  // again. Not counted: the last call wins.
  virtual void DisabledFunc() = 0;
  virtual void EnabledFunc() = 0;
  virtual bool inputLocked() const = 0;

  // The bar's item clip of that name (`Star1`, `ClrPpr`), or null.
  virtual rt::Node* item(std::string_view name) const = 0;
  // Appends an item clip to the bar; the caller makes it visible first.
  virtual void andInvFunc(rt::Node* item) = 0;
  // Takes an item clip out of the bar and closes the gap; the caller hides it.
  virtual void invSpliceFun(rt::Node* item) = 0;
  // The combination check of a group: sets its flag and moves its clip once
  // every member is placed; otherwise changes nothing.
  virtual void check(Group group) = 0;

  // Shows the view in cframe: the one the open inspection window came from.
  virtual void showCframe() = 0;
  // The exit door has opened: the game ends on the congratulation screen.
  virtual void callCong() = 0;
  // The finale hides the right arrow that the wall "main" showed.
  virtual void hideRightButton() = 0;

  // An item reaches the bar: visible, then appended.
  void giveItem(std::string_view name) {
    if (rt::Node* it = item(name)) {
      it->setVisible(true);
      andInvFunc(it);
    }
  }
  // An item is used up: hidden and taken out of the bar.
  void takeItem(std::string_view name) {
    if (rt::Node* it = item(name)) {
      it->setVisible(false);
      invSpliceFun(it);
    }
  }
};

}  // namespace room

/*
 * Hangs the finale's side effects on the door clip's frames: input is locked at frame 2, released
 * at kUnlock, and the win is reported at kOpen, where the clip stops.
 */
#include "exit_door.h"

#include <string>

#include "room/room.h"

namespace puzzles {

void ExitDoor::attached() {
  frame(1, [this] { clip().stop(); });
  frame(2, [this] {
    room::Room& room = owner<room::Room>();
    // Must precede playSound, or the victory sound would be stopped too.
    room.stopAllSounds();
    room.hideRightButton();  // "main" showed it just before
    room.playSound("cong");
    room.DisabledFunc();
  });
  frame(kUnlock, [this] { owner<room::Room>().EnabledFunc(); });
  frame(kOpen, [this] {
    clip().stop();
    owner<room::Room>().callCong();
  });
}

void bindExitDoor(rt::Behaviours& b) { b.bind<ExitDoor>(std::string(ExitDoor::kClass)); }

}  // namespace puzzles

#include "cover.h"

#include <memory>
#include <string>

#include "objects/tap_control.h"
#include "room/my_var.h"
#include "room/room.h"

namespace puzzles {

const std::vector<CoverRow>& covers() {
  static const std::vector<CoverRow> rows = {
      {"Symbol8_545", true},       // in `mDoor`, "f11"
      {"Symbol8copy_351", false},  // the second picture, in a host of its own
  };
  return rows;
}

void Cover::attached() {
  frame(1, [this] {
    clip().stop();
    if (room::store().Move1) {
      clip().gotoAndStop("end");
      return;
    }
    objects::tapControl(*this, child("mve1"), "mve1Fun", [this] {
      room::store().Move1 = true;
      clip().gotoAndPlay(2);
    });
  });
  if (row_.locks) {
    frame(2, [this] { owner<room::Room>().DisabledFunc(); });
    frame(kCoverMoved - 1, [this] { owner<room::Room>().EnabledFunc(); });
  }
  frame(kCoverMoved, [this] {
    clip().stop();
    // The parent's second frame may leave this cover behind: nothing after this.
    if (rt::Clip* parent = clip().parent() ? clip().parent()->asClip() : nullptr) parent->gotoAndStop(2);
  });
}

void bindCovers(rt::Behaviours& b) {
  for (const CoverRow& row : covers()) b.bind(std::string(row.cls), [&row] { return std::make_unique<Cover>(row); });
}

}  // namespace puzzles

// The movable cover in both its places, and the exit door's finale from the
// third key icon to the congratulation screen, in the room of objects.
#include <gtest/gtest.h>

#include "objects/objects_scene.h"
#include "puzzles/cover.h"
#include "puzzles/exit_door.h"
#include "puzzles/puzzles.h"

using fixture::ObjectsWorld;

namespace {

room::MyVar& store() { return room::store(); }

struct PuzzleWorld : ObjectsWorld {
  PuzzleWorld() : ObjectsWorld(puzzles::bind) {}
};

}  // namespace

// Moving the cover in one place shows it moved in the other; only the one in
// "f11" holds input while it moves.
TEST(Cover, MovesOnceAndShowsMovedInBothPlaces) {
  struct Place { const char* view; const char* host; bool locks; };
  const Place inF11{"f11", "mDoor", true}, onWall{"f34", "coverHost", false};
  for (auto [here, there] : {std::pair{inF11, onWall}, std::pair{onWall, inF11}}) {
    SCOPED_TRACE(here.host);
    PuzzleWorld w;
    w.show(here.view);
    rt::Clip* host = w.clipIn(here.host);
    rt::Clip* cover = w.clipIn(std::string(here.host) + ".cover");
    ASSERT_TRUE(host && cover);
    auto keep = cover->shared_from_this();  // its host's frame 2 leaves it behind
    EXPECT_EQ(host->currentFrame(), 1);
    w.tapIn(std::string(here.host) + ".cover.mve1");
    EXPECT_TRUE(store().Move1);
    EXPECT_EQ(cover->currentFrame(), 2);
    EXPECT_EQ(w.locked(), here.locks);
    w.frames();
    EXPECT_FALSE(w.tappable(std::string(here.host) + ".cover.mve1")) << "one tap";
    ASSERT_TRUE(w.playTo(*cover, puzzles::kCoverMoved - 2));
    EXPECT_EQ(w.locked(), here.locks);
    w.frames();
    EXPECT_FALSE(w.locked());
    w.frames();
    EXPECT_EQ(cover->currentFrame(), puzzles::kCoverMoved);
    EXPECT_EQ(host->currentFrame(), 2);
    EXPECT_EQ(w.plays("door") + w.plays("collect"), 0) << "no sound";
    if (std::string_view(here.host) == "mDoor") { EXPECT_TRUE(w.tappable("mDoor.clrPiece1")) << "the colour piece is offered"; }
    w.show(there.view);
    EXPECT_EQ(w.clipIn(there.host)->currentFrame(), 2) << there.host;
    EXPECT_FALSE(w.locked());
  }
}

// The third key icon in the exit lock: the slot's check sends the room to
// "main", the exit door opens with every other sound stopped and the right
// arrow hidden, input held until its frame 40, and the game ends on "cong".
TEST(ExitDoor, FromTheThirdKeyIconToTheCongratulations) {
  PuzzleWorld w;
  store().keyIcon1_Hitted = store().keyIcon2_Hitted = true;
  store().keyIcon1_Taken = store().keyIcon2_Taken = store().keyIcon3_Taken = true;
  w.setUpBar();
  w.room().giveItem("KeyIcon3");
  w.show("f43");
  ASSERT_TRUE(w.sound->sounding("bg")) << "the music plays";
  w.drag("KeyIcon3", "kDoor.kHit");
  ASSERT_TRUE(store().keyIcon3_Hitted);
  EXPECT_TRUE(w.room().bar().barNames().empty());
  rt::Clip* slot = w.clipIn("kDoor.k3");
  ASSERT_TRUE(slot);
  auto keep = slot->shared_from_this();
  ASSERT_TRUE(w.playTo(*slot, 10));
  EXPECT_TRUE(store().keyIcons);
  EXPECT_EQ(w.view(), "main");
  rt::Clip* exit = w.clipIn("dk.dk1");
  ASSERT_TRUE(exit);
  EXPECT_GE(exit->currentFrame(), 2);
  EXPECT_FALSE(w.sound->sounding("bg")) << "every sound stopped";
  EXPECT_EQ(w.plays("cong"), 1);
  EXPECT_FALSE(w.in("rightbtn")->visible());
  EXPECT_TRUE(w.locked());
  ASSERT_TRUE(w.playTo(*exit, puzzles::ExitDoor::kUnlock - 1));
  EXPECT_TRUE(w.locked());
  EXPECT_FALSE(w.in("rightbtn")->visible());
  w.frames();
  EXPECT_FALSE(w.locked());
  EXPECT_EQ(w.screen(), "game");
  w.frames();
  EXPECT_EQ(w.screen(), "cong");
}

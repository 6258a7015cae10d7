// The room's objects: item pictures, pickups, placement slots and their
// copies, box windows, containers and their copies, the hosts. Each test walks
// the member tables the code binds.
#include <gtest/gtest.h>

#include "objects/objects_scene.h"
#include "objects/pickup_routine.h"

using fixture::ObjectsWorld;
using fixture::objects_art::pathOf;
using room::MyVar;

namespace {

MyVar& store() { return room::store(); }

std::string parentPath(std::string_view path) { return std::string(path.substr(0, path.rfind('.'))); }

// Shows the view of a container, with a host of the tables (the star door,
// mDoor) on the frame that holds it. Every other container rests closed, so
// that what is heard is this one's.
rt::Clip* showContainer(ObjectsWorld& w, const objects::ContainerRow& c) {
  for (const objects::ContainerRow& other : objects::containers())
    if (&other != &c) store().*other.door = 2;
  w.show(c.view);
  if (c.instance.find('.') != std::string_view::npos)
    if (rt::Clip* host = w.clipIn(parentPath(c.instance)); host && host->currentFrame() == 1) host->gotoAndStop(2);
  return w.clipIn(pathOf(c.cls));
}

// Shows the view of a slot, with its host on the frame that holds it.
rt::Clip* showSlot(ObjectsWorld& w, const objects::SlotRow& s) {
  if (s.instance.starts_with("b1Win.box1.")) store().box1_Hitted = true;  // the egg box stands on b1Win's frame 2
  w.show(s.view);
  if (s.instance.starts_with("mDoor.")) w.clipIn("mDoor")->gotoAndStop(2);
  return w.clipIn(s.instance);
}

const room::GroupCheck& groupOf(const objects::SlotRow& s) { return room::groupCheck(*s.group); }

}  // namespace

TEST(ItemPictures, HideWhenTheirObjectIsTaken) {
  for (bool taken : {false, true}) {
    ObjectsWorld w;
    for (const auto& p : objects::itemPictures()) store().*p.taken = taken;
    w.show("f34");
    for (const auto& p : objects::itemPictures()) {
      rt::Node* pic = w.in(pathOf(p.cls));
      ASSERT_TRUE(pic) << p.cls;
      EXPECT_EQ(pic->visible(), !taken) << p.cls;
    }
  }
}

TEST(Pickups, TakeTheirObjectOnceIntoTheBar) {
  for (const objects::PickupRow& p : objects::pickups()) {
    SCOPED_TRACE(std::string(p.cls));
    ObjectsWorld w;
    w.show(p.view);
    const std::string host = pathOf(p.cls), pic = host + "." + std::string(p.object);
    rt::Clip* clip = w.clipIn(host);
    ASSERT_TRUE(clip);
    if (p.offersOn != 1) {
      EXPECT_FALSE(w.tappable(pic)) << "nothing to take before frame " << p.offersOn;
      clip->gotoAndStop(p.offersOn);
    }
    rt::Node* picture = w.in(pic);
    ASSERT_TRUE(picture);
    const rt::Point start{picture->x(), picture->y()};
    w.tapIn(pic);
    EXPECT_TRUE(store().*p.taken) << "the flag is set at the tap";
    EXPECT_TRUE(w.locked());
    EXPECT_EQ(w.plays("collect"), 1);
    ASSERT_TRUE(picture->glow());
    EXPECT_EQ(*picture->glow(), objects::pickupGlow(5));
    EXPECT_EQ(clip->childIndex(picture), clip->numChildren() - 1) << "brought to the front";
    w.tapIn(pic);
    w.settle(300);
    const rt::Point to = p.to.value_or(start);
    EXPECT_DOUBLE_EQ(picture->x(), to.x);
    EXPECT_DOUBLE_EQ(picture->y(), to.y);
    EXPECT_DOUBLE_EQ(picture->scaleX(), p.scale);
    EXPECT_DOUBLE_EQ(picture->scaleY(), p.scale);
    w.settle(480);
    EXPECT_TRUE(w.locked()) << "still fading";
    EXPECT_TRUE(w.bar().empty()) << "the item joins the bar at the end";
    w.settle(60);
    EXPECT_FALSE(w.locked());
    EXPECT_FALSE(picture->visible());
    EXPECT_EQ(w.bar(), std::vector<std::string>{std::string(p.item)});
    EXPECT_TRUE(w.room().item(p.item)->visible());
    EXPECT_EQ(w.plays("collect"), 1) << "the second tap did nothing";
    // Shown again, the view offers nothing.
    w.show(p.view);
    w.clipIn(host)->gotoAndStop(p.offersOn);
    EXPECT_FALSE(w.tappable(pic));
  }
}

TEST(Slots, RestoreFromTheirPlacedFlag) {
  for (const objects::SlotRow& s : objects::slots()) {
    SCOPED_TRACE(std::string(s.cls));
    {  // Not placed: empty, resting.
      ObjectsWorld w;
      rt::Clip* slot = showSlot(w, s);
      ASSERT_TRUE(slot);
      w.frames(2);
      EXPECT_EQ(slot->currentFrame(), 1);
      EXPECT_TRUE(slot->visible());
    }
    {  // Placed alone: in place at once; a group slot asks for its check, which changes nothing.
      ObjectsWorld w;
      store().*s.placed = true;
      rt::Clip* slot = showSlot(w, s);
      if (!slot) {
        // Restored to its last frame, the key slot started its container, whose
        // opening leaves the frame the slot stands on.
        EXPECT_EQ(s.atEnd, objects::AtEnd::HostPlaysFrom2);
        EXPECT_EQ(w.clipIn(parentPath(s.instance))->currentFrame(), 2);
      } else {
        switch (s.restore) {
          case objects::Restore::End: EXPECT_EQ(slot->currentFrame(), s.last); break;
          case objects::Restore::Hide: EXPECT_FALSE(slot->visible()); break;
          case objects::Restore::Frame2: EXPECT_EQ(slot->currentFrame(), 2); break;
        }
      }
      if (s.group) {
        EXPECT_EQ(w.room().checks, std::vector<room::Group>{*s.group});
        EXPECT_FALSE(store().*groupOf(s).flag);
      }
      w.settle(3000);
      EXPECT_FALSE(w.locked()) << "a restore leaves input free";
    }
    if (s.group) {  // The group complete: no check again.
      ObjectsWorld w;
      for (auto member : groupOf(s).members) store().*member = true;
      store().*groupOf(s).flag = true;
      showSlot(w, s);
      w.settle(3000);
      EXPECT_TRUE(w.room().checks.empty());
      EXPECT_FALSE(w.locked());
    }
  }
}

TEST(Slots, PlaceWithInputLockedThenMoveOn) {
  for (const objects::SlotRow& s : objects::slots()) {
    SCOPED_TRACE(std::string(s.cls));
    ObjectsWorld w;
    rt::Clip* slot = showSlot(w, s);
    ASSERT_TRUE(slot);
    auto keep = slot->shared_from_this();  // a key slot's container leaves the slot's frame
    rt::Clip* host = w.clipIn(parentPath(s.instance));
    // As the drop table does it.
    store().*s.placed = true;
    slot->gotoAndPlay(2);
    EXPECT_TRUE(w.locked());
    ASSERT_TRUE(w.playTo(*slot, s.last - 2));
    EXPECT_TRUE(w.locked());
    w.frames();
    EXPECT_FALSE(w.locked()) << "unlocked one frame before the end";
    w.frames();
    EXPECT_EQ(slot->currentFrame(), s.last);
    EXPECT_FALSE(slot->isPlaying());
    switch (s.atEnd) {
      case objects::AtEnd::Check:
        EXPECT_EQ(w.room().checks, std::vector<room::Group>{*s.group});
        EXPECT_FALSE(w.locked());
        break;
      case objects::AtEnd::HostStopsAt2:
        EXPECT_EQ(host->currentFrame(), 2);
        EXPECT_FALSE(host->isPlaying());
        break;
      case objects::AtEnd::HostPlaysFrom2:
        EXPECT_EQ(host->currentFrame(), 2) << "the container opens";
        EXPECT_TRUE(w.locked()) << "its opening takes the lock again";
        EXPECT_EQ(w.plays("door"), 1);
        break;
    }
    w.settle(3000);
    EXPECT_FALSE(w.locked());
  }
}

TEST(Slots, CopiesOnlyRestore) {
  for (const objects::SlotCopyRow& s : objects::slotCopies()) {
    SCOPED_TRACE(std::string(s.cls));
    for (bool placed : {false, true}) {
      ObjectsWorld w;
      store().*s.placed = placed;
      w.show("f34");
      rt::Clip* copy = w.clipIn(pathOf(s.cls));
      if (!copy && placed && s.restore == objects::Restore::End) {
        // Restored to its last frame, a key slot copy started its parent copy,
        // whose opening leaves the frame the slot copy stands on.
        ASSERT_TRUE(s.startsParent);
        EXPECT_GT(w.clipIn(parentPath(pathOf(s.cls)))->currentFrame(), 1);
        continue;
      }
      ASSERT_TRUE(copy);
      auto keep = copy->shared_from_this();  // a parent copy that opens leaves it behind
      const int expected = !placed ? 1 : s.restore == objects::Restore::End ? s.last : 2;
      EXPECT_EQ(copy->currentFrame(), expected) << (placed ? "placed" : "empty");
      EXPECT_FALSE(copy->isPlaying());
      w.settle(1000);
      EXPECT_EQ(copy->currentFrame(), expected) << "never plays by itself";
      EXPECT_FALSE(w.locked());
      EXPECT_EQ(w.plays("door"), 0);
    }
  }
}

TEST(BoxWindows, ShowTheOpenedBoxOnceItIsPlaced) {
  for (const objects::BoxWindowRow& b : objects::boxWindows()) {
    for (bool placed : {false, true}) {
      ObjectsWorld w;
      store().*b.placed = placed;
      w.show(b.view);
      rt::Clip* win = w.clipIn(b.instance);
      ASSERT_TRUE(win) << b.cls;
      EXPECT_EQ(win->currentFrame(), placed ? 2 : 1) << b.cls;
      EXPECT_TRUE(win->child(b.hit)) << b.cls;
      bool hides = false;
      for (const auto& s : objects::slots())
        if (s.instance == std::string(b.instance) + "." + std::string(b.slot)) hides = s.restore == objects::Restore::Hide;
      EXPECT_EQ(win->child(b.slot)->visible(), !(placed && hides)) << b.cls;
    }
  }
}

TEST(Hosts, TheStarDoorShowsTheClueBoxOnceBothStarsAreIn) {
  for (bool stars : {false, true}) {
    ObjectsWorld w;
    store().stars = stars;
    w.show("f6");
    EXPECT_EQ(w.clipIn("starDoor")->currentFrame(), stars ? 2 : 1);
    EXPECT_EQ(w.in("starDoor.box") != nullptr, stars);
    EXPECT_EQ(w.in("starDoor.s1") != nullptr, !stars);
  }
  ObjectsWorld w;
  store().keyIcons = true;
  w.show("f43");
  EXPECT_EQ(w.clipIn("kDoor")->currentFrame(), 1);
}

// Each container from each door state: where it rests, whether it opens, and
// that input is free once it rests.
TEST(Containers, RestoreFromTheirDoorState) {
  for (const objects::ContainerRow& c : objects::containers()) {
    SCOPED_TRACE(std::string(c.cls));
    for (int door : {0, 1, 2}) {
      for (bool condition : {false, true}) {
        if (!condition && c.opens != objects::Opens::Condition) continue;
        SCOPED_TRACE("door " + std::to_string(door) + (condition ? "" : ", condition false"));
        ObjectsWorld w;
        store().*c.door = door;
        if (c.when) store().*c.when = condition;
        rt::Clip* box = showContainer(w, c);
        ASSERT_TRUE(box);
        const bool opens = door == 0 && c.opens != objects::Opens::Tap && condition;
        w.settle(3000);
        const int rest = door == 1 || opens ? c.open : door == 2 ? c.close : 1;
        EXPECT_EQ(box->currentFrame(), rest);
        EXPECT_EQ(store().*c.door, opens ? 1 : door);
        EXPECT_EQ(w.plays("door"), opens ? 1 : 0);
        EXPECT_FALSE(w.locked());
        if (door == 0 && !opens) {
          if (c.opens == objects::Opens::Tap) {
            w.tapIn(pathOf(c.cls) + "." + std::string(c.control));
            w.settle(3000);
            EXPECT_EQ(box->currentFrame(), c.open) << "the door tap opens it";
          }
        }
      }
    }
  }
}

// Open, close, reopen, then take every object: the last one taken closes it
// for good; two-object containers stay open after the first, and can be
// closed and reopened between the two.
TEST(Containers, OpenCloseReopenAndTake) {
  for (const objects::ContainerRow& c : objects::containers()) {
    SCOPED_TRACE(std::string(c.cls));
    ObjectsWorld w;
    if (c.when) store().*c.when = true;
    rt::Clip* box = showContainer(w, c);
    ASSERT_TRUE(box);
    const std::string at = pathOf(c.cls) + ".";
    if (c.opens == objects::Opens::Tap) w.tapIn(at + std::string(c.control));
    auto restsOn = [&](int frame, int door) {
      ASSERT_TRUE(w.playTo(*box, frame));
      EXPECT_FALSE(box->isPlaying());
      EXPECT_EQ(store().*c.door, door);
      EXPECT_FALSE(w.locked());
    };
    auto closeAndReopen = [&] {
      w.tapIn(at + c.closeControl());
      w.frames();
      EXPECT_TRUE(w.locked()) << "closing";
      restsOn(c.close, 2);
      w.tapIn(at + c.openControl());
      w.frames();
      EXPECT_TRUE(w.locked()) << "opening again";
      restsOn(c.open, 1);
    };
    ASSERT_TRUE(w.playTo(*box, c.open - 2));
    EXPECT_TRUE(w.locked()) << "opening";
    restsOn(c.open, 1);
    closeAndReopen();  // the objects' pickups are offered a second time
    std::vector<std::string> taken;
    for (size_t i = 0; i < c.objects.size(); ++i) {
      const objects::ContainerObject& o = c.objects[i];
      rt::Node* picture = w.in(at + std::string(o.name));
      ASSERT_TRUE(picture) << o.name;
      const rt::Point start{picture->x(), picture->y()};
      w.tapIn(at + std::string(o.name));
      ASSERT_TRUE(picture->glow());
      EXPECT_EQ(*picture->glow(), objects::pickupGlow(objects::kContainerGlowBlur));
      w.settle(300);
      const rt::Point to = c.to.value_or(start);
      EXPECT_DOUBLE_EQ(picture->x(), to.x);
      EXPECT_DOUBLE_EQ(picture->y(), to.y);
      EXPECT_DOUBLE_EQ(picture->scaleX(), c.scale);
      w.settle(520);
      taken.push_back(std::string(o.item));
      EXPECT_EQ(w.bar(), taken) << "each item once";
      if (i + 1 < c.objects.size()) {
        w.frames(3);
        EXPECT_EQ(box->currentFrame(), c.open) << "stays open while an object remains";
        closeAndReopen();
      }
    }
    w.frames();
    EXPECT_TRUE(w.locked()) << "closing by itself";
    restsOn(c.close, 2);
    EXPECT_TRUE(w.tappable(at + c.openControl()));
    w.tapIn(at + c.openControl());
    w.settle(1000);
    EXPECT_EQ(box->currentFrame(), c.close) << "empty, it stays closed";
    EXPECT_EQ(w.bar(), taken);
    EXPECT_EQ(w.plays("collect"), static_cast<int>(c.objects.size()));
  }
}

TEST(Containers, TheTwoThatOpenByThemselvesDecideAtOnceOrAfterAMillisecond) {
  struct Case { const char* cls; int door; int before, after; bool playingAfter; };
  for (const Case& k : {Case{"Symbol156copy2_644", 1, 1, 8, false}, Case{"Symbol156copy2_644", 2, 1, 14, false},
                        Case{"Symbol156copy2_644", 0, 1, 1, true}, Case{"Symbol40copy_703", 1, 8, 8, false},
                        Case{"Symbol40copy_703", 0, 1, 1, true}}) {
    SCOPED_TRACE(std::string(k.cls) + " door " + std::to_string(k.door));
    ObjectsWorld w;
    const objects::ContainerRow* c = nullptr;
    for (const auto& r : objects::containers())
      if (r.cls == k.cls) c = &r;
    store().*c->door = k.door;
    w.frames();  // just after a frame tick, so that the next is far off
    rt::Clip* box = showContainer(w, *c);
    EXPECT_EQ(box->currentFrame(), k.before);
    w.settle(1);
    EXPECT_EQ(box->currentFrame(), k.after);
    EXPECT_EQ(box->isPlaying(), k.playingAfter);
  }
}

TEST(ContainerCopies, ShowTheDoorStateWithoutLockOrSound) {
  for (const objects::ContainerCopyRow& c : objects::containerCopies()) {
    SCOPED_TRACE(std::string(c.cls));
    for (int door : {0, 1, 2}) {
      ObjectsWorld w;
      store().*c.door = door;
      w.show("f34");
      rt::Clip* copy = w.clipIn(pathOf(c.cls));
      ASSERT_TRUE(copy);
      w.settle(1000);
      EXPECT_EQ(copy->currentFrame(), door == 1 ? c.open : door == 2 ? c.close : 1) << "door " << door;
      EXPECT_EQ(store().*c.door, door);
      EXPECT_FALSE(w.locked());
      EXPECT_EQ(w.plays("door"), 0);
    }
  }
}

TEST(ContainerCopies, TheirDifferences) {
  // The clue boxes' copies show the stars and eyes placed, after the door's jump.
  struct Marks { const char* cls; bool MyVar::*first; bool MyVar::*second; const char* a; const char* b; };
  for (const Marks& m : {Marks{"Symbol16copy_345", &MyVar::star1_Hitted, &MyVar::star2_Hitted, "s1", "s2"},
                         Marks{"Symbol69copy_456", &MyVar::eye1_Hitted, &MyVar::eye2_Hitted, "e1", "e2"}}) {
    for (int door : {0, 1, 2}) {
      ObjectsWorld w;
      store().*m.second = true;
      if (door) store().clue1_Door = store().clue2_Door = door;
      w.show("f34");
      EXPECT_FALSE(w.in(pathOf(m.cls) + "." + m.a)->visible()) << m.cls << " door " << door;
      EXPECT_TRUE(w.in(pathOf(m.cls) + "." + m.b)->visible()) << m.cls << " door " << door;
    }
  }
  // The piece box's copy shows its frame 2 once the colour wheels are solved; the door comes first.
  for (int door : {0, 1}) {
    ObjectsWorld w;
    store().Check6 = true;
    store().piece1_Door = door;
    w.show("f34");
    EXPECT_EQ(w.clipIn(pathOf("Symbol172copy_366"))->currentFrame(), door ? 10 : 2);
  }
  // The plate cupboard's copy, with the key in and the door never opened,
  // opens silently and without the lock, and records the door open.
  ObjectsWorld w;
  store().key2_Hitted = true;
  w.show("f34");
  rt::Clip* copy = w.clipIn(pathOf("Symbol46copy_258"));
  for (int i = 0; i < 12; ++i) {
    w.frames();
    EXPECT_FALSE(w.locked()) << "frame " << copy->currentFrame();
  }
  EXPECT_EQ(copy->currentFrame(), 10);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_EQ(store().black2_Door, 1);
  EXPECT_EQ(w.plays("door"), 0);
}

// A view shown with the key already placed: the container rebuilds itself from
// its door state first and the key slot on its frame 1 only restores; never
// opened, it opens once. The copies on the walls do the same, silently.
TEST(Containers, AKeyPlacedBeforeTheViewIsShownLeavesTheDoorAsRecorded) {
  struct Case { const char* cls; bool MyVar::*key; int MyVar::*door; int open, close; const char* view; };
  for (const Case& k : {Case{"Symbol168_675", &MyVar::key1_Hitted, &MyVar::clrPaper1_Door, 10, 18, "f30"},
                        Case{"Symbol46_542", &MyVar::key2_Hitted, &MyVar::black2_Door, 10, 19, "f10"},
                        Case{"l_58", &MyVar::key1_Hitted, &MyVar::clrPaper1_Door, 10, 18, "f34"},
                        Case{"Symbol46copy_258", &MyVar::key2_Hitted, &MyVar::black2_Door, 10, 19, "f34"}}) {
    const bool copy = std::string_view(k.view) == "f34";
    for (int door : {0, 1, 2}) {
      SCOPED_TRACE(std::string(k.cls) + " door " + std::to_string(door));
      ObjectsWorld w;
      store().*k.key = true;
      store().*k.door = door;
      w.show(k.view);
      rt::Clip* box = w.clipIn(pathOf(k.cls));
      ASSERT_TRUE(box);
      w.settle(3000);
      EXPECT_EQ(box->currentFrame(), door == 2 ? k.close : k.open);
      EXPECT_FALSE(box->isPlaying());
      EXPECT_EQ(store().*k.door, door == 2 ? 2 : 1);
      EXPECT_FALSE(w.locked());
      EXPECT_EQ(w.plays("door"), door == 0 && !copy ? 1 : 0);
    }
  }
}

// The road of the two stars through the real room: both dropped on the star
// door, the second completes the group, the door shows the clue box, which
// opens by itself; the clue taken, it closes; shown again it rests closed.
TEST(Objects, TwoStarsOpenTheClueBox) {
  ObjectsWorld w;
  w.setUpBar();
  for (const char* view : {"f4", "f5"}) {
    w.show(view);
    w.tapIn(std::string("pickup.") + (view == std::string("f4") ? "star1" : "star2"));
    w.settle(900);
  }
  EXPECT_EQ(w.bar(), (std::vector<std::string>{"Star1", "Star2"}));
  w.show("f6");
  w.drag("Star1", "starDoor");
  EXPECT_TRUE(store().star1_Hitted);
  w.settle(1000);
  EXPECT_FALSE(store().stars);
  w.drag("Star2", "starDoor");
  w.settle(1000);
  EXPECT_TRUE(store().stars);
  EXPECT_EQ(w.room().checks, (std::vector<room::Group>{room::Group::stars, room::Group::stars}));
  EXPECT_EQ(w.clipIn("starDoor")->currentFrame(), 2);
  rt::Clip* box = w.clipIn("starDoor.box");
  ASSERT_TRUE(box && w.playTo(*box, 6));
  EXPECT_EQ(store().clue1_Door, 1);
  w.tapIn("starDoor.box.clue1");
  w.settle(900);
  ASSERT_TRUE(w.playTo(*box, 13));
  EXPECT_EQ(store().clue1_Door, 2);
  EXPECT_EQ(w.bar(), std::vector<std::string>{"Clue1"});
  EXPECT_FALSE(w.locked());
  w.show("f6");
  box = w.clipIn("starDoor.box");
  EXPECT_EQ(box->currentFrame(), 13);
  w.tapIn("starDoor.box.clue1open");
  w.settle(1000);
  EXPECT_EQ(box->currentFrame(), 13) << "empty, it stays closed";
}

// The objects' art contract, read from the member tables the code binds: every
// class of the tables exists with the frames and labels its behaviour uses, the
// children it addresses on the frames it addresses them, pictures of the right
// object, and each clip stands where its row says (its view, its path).
#include <gtest/gtest.h>

#include "support/packed_art.h"

#include <functional>
#include <set>
#include <string>

#include "assets/loader.h"
#include "core/runtime.h"
#include "objects/containers.h"
#include "objects/hosts.h"
#include "objects/item_pictures.h"
#include "objects/pickups.h"
#include "objects/slots.h"
#include "puzzles/cover.h"
#include "puzzles/exit_door.h"
#include "room/room_clip.h"
#include "room/views.h"

namespace {

// Compares the behaviour tables with the packed art without playing anything: the checks read
// symbol definitions, their layers and placements, and never create a clip. `childClass` looks one
// level down on a given frame, `classAtPath` follows a row's instance path from the room, and
// `standsIn` searches to any depth for rows that give no path. Each test walks its tables row by
// row and asserts that the class exists before it reads frames from it. A missing child or path
// comes back as an empty string, which the comparison then reports.
class ObjectsArtContract : public fixture::PackedArtTest {
 protected:
  static const rt::SymbolDef* symbol(std::string_view cls) { return runtime_->library().symbol(cls); }

  // The class of the named child alive on `frame` of a class, or "".
  static std::string childClass(std::string_view cls, int frame, std::string_view name) {
    const rt::SymbolDef* def = symbol(cls);
    if (!def) return "";
    // Both ends of a placement's span count: one on frames 2 to 5 is found on 2 and on 5, but not
    // on 6.
    for (const rt::Layer& l : def->layers)
      for (const rt::Placement& p : l.placements)
        if (p.instanceName == name && frame >= p.firstFrame && frame <= p.lastFrame)
          return p.kind == rt::Placement::Kind::Clip ? p.ref : "(not a clip)";
    return "";
  }
  // A text or other child that is not a clip counts as present too, since `childClass` answers
  // "(not a clip)" for it; only comparisons with a class name turn it down.
  static bool hasChild(std::string_view cls, int frame, std::string_view name) {
    return !childClass(cls, frame, name).empty();
  }

  // The class at a dotted instance path below the room on a view; each level
  // below the room may hold the next on any of its frames.
  static std::string classAtPath(std::string_view view, std::string_view path) {
    std::string cls(room::RoomClip::kClass);
    int frame = room::frameOfView(view);  // 0 below the room: any frame
    while (!path.empty()) {
      // Takes one name off the front on each turn. "mDoor.cover" gives "mDoor" and leaves "cover";
      // the next turn finds no dot, takes the whole rest and leaves the path empty, which ends the
      // loop.
      const std::string_view name = path.substr(0, path.find('.'));
      path = name.size() < path.size() ? path.substr(name.size() + 1) : std::string_view{};
      const rt::SymbolDef* def = symbol(cls);
      // The search does not stop at the first match, so where several placements fit, the last in
      // layer order is followed.
      std::string next;
      for (const rt::Layer& l : def->layers)
        for (const rt::Placement& p : l.placements)
          if (p.instanceName == name && p.kind == rt::Placement::Kind::Clip &&
              (frame == 0 || (frame >= p.firstFrame && frame <= p.lastFrame)))
            next = p.ref;
      if (next.empty()) return "";
      cls = next;
      // Only the first step is tied to the view's frame; from here on a child on any frame will
      // do.
      frame = 0;
    }
    return cls;
  }

  // Whether a clip of class `target` stands somewhere below the symbol `cls`
  // (on `frame` of it, or on any frame), at any depth.
  static bool standsIn(const std::string& cls, const std::string& target, std::optional<int> frame = {}) {
    // Remembers each class visited, with its frame when one was asked for, so that a class reached
    // by many ways is searched once and a cycle cannot recurse for ever. A repeat may answer false
    // because its first visit reports any find.
    std::set<std::string> seen;
    // A `std::function` rather than a plain lambda, because the walk calls itself by name.
    std::function<bool(const std::string&, std::optional<int>)> walk = [&](const std::string& c, std::optional<int> f) {
      const rt::SymbolDef* def = symbol(c);
      if (!def || !seen.insert(c + (f ? "@" + std::to_string(*f) : "")).second) return false;
      for (const rt::Layer& l : def->layers)
        for (const rt::Placement& p : l.placements) {
          // The frame limits only the symbol the walk starts from: the recursion passes no frame,
          // so deeper clips count on whichever frame they stand.
          if (p.kind != rt::Placement::Kind::Clip || (f && (*f < p.firstFrame || *f > p.lastFrame))) continue;
          if (p.ref == target || walk(p.ref, std::nullopt)) return true;
        }
      return false;
    };
    return walk(cls, frame);
  }
  static bool standsInView(std::string_view view, const std::string& target) {
    return standsIn(std::string(room::RoomClip::kClass), target, room::frameOfView(view));
  }
  static bool standsInRoom(const std::string& target) { return standsIn(std::string(room::RoomClip::kClass), target); }

  // An item is known by its "taken" flag, given as a pointer to member. That flag links a pickup
  // or container object to the picture its child must be.
  static std::string pictureOf(bool room::MyVar::*taken) {
    const objects::ItemPictureRow* row = objects::itemPictureOf(taken);
    return row ? std::string(row->cls) : "";
  }

};

}  // namespace

TEST_F(ObjectsArtContract, ItemPicturesAndPickups) {
  for (const auto& p : objects::itemPictures()) EXPECT_TRUE(symbol(p.cls)) << p.cls;
  for (const objects::PickupRow& p : objects::pickups()) {
    SCOPED_TRACE(std::string(p.cls));
    const rt::SymbolDef* def = symbol(p.cls);
    ASSERT_TRUE(def);
    // The clip may have more frames than this, but must reach the one on which it offers its
    // object.
    EXPECT_GE(def->frameCount, p.offersOn);
    EXPECT_EQ(childClass(p.cls, p.offersOn, p.object), pictureOf(p.taken)) << p.object << " on frame " << p.offersOn;
    // A row with an instance path is held to that exact place; one without need only stand
    // somewhere on its view, at any depth.
    if (!p.instance.empty())
      EXPECT_EQ(classAtPath(p.view, p.instance), p.cls) << p.instance;
    else
      EXPECT_TRUE(standsInView(p.view, std::string(p.cls))) << "not in " << p.view;
  }
}

TEST_F(ObjectsArtContract, SlotsTheirCopiesAndTheBoxWindows) {
  for (const objects::SlotRow& s : objects::slots()) {
    SCOPED_TRACE(std::string(s.cls));
    const rt::SymbolDef* def = symbol(s.cls);
    ASSERT_TRUE(def);
    // An exact count, since `last` must be the clip's final frame. Where the slot is restored to
    // its end, the label "end" must name that same frame.
    EXPECT_EQ(def->frameCount, s.last);
    if (s.restore == objects::Restore::End) { EXPECT_EQ(def->frameOfLabel("end"), s.last); }
    EXPECT_EQ(classAtPath(s.view, s.instance), s.cls) << s.instance << " on " << s.view;
  }
  for (const objects::SlotCopyRow& s : objects::slotCopies()) {
    SCOPED_TRACE(std::string(s.cls));
    const rt::SymbolDef* def = symbol(s.cls);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->frameCount, s.last);
    if (s.restore == objects::Restore::End) { EXPECT_EQ(def->frameOfLabel("end"), s.last); }
    // Copies are checked against the whole room, on any view and at any depth, rather than at one
    // path.
    EXPECT_TRUE(standsInRoom(std::string(s.cls))) << "stands nowhere";
  }
  for (const objects::BoxWindowRow& w : objects::boxWindows()) {
    SCOPED_TRACE(std::string(w.cls));
    const rt::SymbolDef* def = symbol(w.cls);
    ASSERT_TRUE(def);
    // At least two frames are needed, and the slot and the hit area are looked for on the first.
    EXPECT_GE(def->frameCount, 2);
    EXPECT_EQ(classAtPath(w.view, w.instance), w.cls);
    EXPECT_TRUE(hasChild(w.cls, 1, w.slot));
    EXPECT_TRUE(hasChild(w.cls, 1, w.hit));
  }
}

TEST_F(ObjectsArtContract, ContainersAndTheirCopies) {
  for (const objects::ContainerRow& c : objects::containers()) {
    SCOPED_TRACE(std::string(c.cls));
    const rt::SymbolDef* def = symbol(c.cls);
    ASSERT_TRUE(def);
    // The "close" frame must also be the clip's last: a row with `open` 10 and `close` 20 asks for
    // exactly 20 frames.
    EXPECT_EQ(def->frameCount, c.close);
    EXPECT_EQ(def->frameOfLabel("open"), c.open);
    EXPECT_EQ(def->frameOfLabel("close"), c.close);
    for (const objects::ContainerObject& o : c.objects)
      EXPECT_EQ(childClass(c.cls, c.open, o.name), pictureOf(o.taken)) << o.name << " on \"open\"";
    // Each state has to carry the control that leads out of it: the closing one on "open" and the
    // opening one on "close".
    EXPECT_TRUE(hasChild(c.cls, c.open, c.closeControl())) << c.closeControl();
    EXPECT_TRUE(hasChild(c.cls, c.close, c.openControl())) << c.openControl();
    // A container opened by a tap must have its control on frame 1 as well, where the clip begins,
    // and not just on the "close" frame.
    if (c.opens == objects::Opens::Tap) { EXPECT_TRUE(hasChild(c.cls, 1, c.control)) << c.control; }
    if (!c.instance.empty())
      EXPECT_EQ(classAtPath(c.view, c.instance), c.cls) << c.instance;
    else
      EXPECT_TRUE(standsInView(c.view, std::string(c.cls))) << "not in " << c.view;
  }
  for (const objects::ContainerCopyRow& c : objects::containerCopies()) {
    SCOPED_TRACE(std::string(c.cls));
    const rt::SymbolDef* def = symbol(c.cls);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->frameCount, c.close);
    EXPECT_EQ(def->frameOfLabel("open"), c.open);
    EXPECT_EQ(def->frameOfLabel("close"), c.close);
    // The marks must be there in all three states a copy can rest in: its first frame, open and
    // closed.
    for (int f : {1, c.open, c.close})
      for (const objects::CopyMark& m : c.marks) EXPECT_TRUE(hasChild(c.cls, f, m.child)) << m.child << " on " << f;
    for (std::string_view child : c.slotCopies) {
      const std::string cls = childClass(c.cls, 1, child);
      bool isSlotCopy = false;
      // One matching row is enough. A child that is missing or not a clip gives a name no row has,
      // and so fails below.
      for (const objects::SlotCopyRow& s : objects::slotCopies()) isSlotCopy |= s.cls == cls;
      EXPECT_TRUE(isSlotCopy) << child << " is " << cls;
    }
    // The objects inside are the item pictures of the container copied.
    for (const objects::ContainerRow& original : objects::containers())
      if (original.cls == c.copyOf)
        for (const objects::ContainerObject& o : original.objects) {
          const std::string cls = childClass(c.cls, c.open, o.name);
          // A copy may leave out an object of its original, but one that it does show must have
          // the same picture.
          if (!cls.empty()) { EXPECT_EQ(cls, pictureOf(o.taken)) << o.name; }
        }
    EXPECT_TRUE(standsInRoom(std::string(c.cls))) << "stands nowhere";
  }
}

TEST_F(ObjectsArtContract, HostsTheCoverAndTheExitDoor) {
  for (const objects::HostRow& h : objects::hosts()) {
    SCOPED_TRACE(std::string(h.cls));
    ASSERT_TRUE(symbol(h.cls));
    EXPECT_EQ(classAtPath(h.view, h.instance), h.cls);
    // Only a host with a condition for frame 2 needs to have that frame.
    if (h.frame2When) { EXPECT_GE(symbol(h.cls)->frameCount, 2); }
    for (std::string_view child : h.children) EXPECT_TRUE(hasChild(h.cls, 1, child)) << child;
  }
  for (const puzzles::CoverRow& c : puzzles::covers()) {
    SCOPED_TRACE(std::string(c.cls));
    const rt::SymbolDef* def = symbol(c.cls);
    ASSERT_TRUE(def);
    // The moved position is the cover's last frame and bears the label "end".
    EXPECT_EQ(def->frameCount, puzzles::kCoverMoved);
    EXPECT_EQ(def->frameOfLabel("end"), puzzles::kCoverMoved);
    EXPECT_TRUE(hasChild(c.cls, 1, "mve1"));
    EXPECT_TRUE(standsInRoom(std::string(c.cls)));
    // Moved aside, it sends its parent to frame 2.
    for (const auto& [name, parent] : runtime_->library().symbols())
      for (const rt::Layer& l : parent.layers)
        for (const rt::Placement& p : l.placements)
          if (p.kind == rt::Placement::Kind::Clip && p.ref == c.cls) {
            // Every symbol in the library that places the cover is checked, whether or not it
            // stands in the room, so a cover used by two parents needs a second frame in both.
            EXPECT_GE(parent.frameCount, 2) << "its parent " << name;
          }
  }
  // Two fixed places that no table row supplies: the cover inside the door on view "f11", and the
  // exit door on "main", whose last frame must be its open one.
  EXPECT_EQ(classAtPath("f11", "mDoor.cover"), "Symbol8_545");
  EXPECT_EQ(classAtPath("main", "dk.dk1"), puzzles::ExitDoor::kClass);
  EXPECT_EQ(symbol(puzzles::ExitDoor::kClass)->frameCount, puzzles::ExitDoor::kOpen);
}

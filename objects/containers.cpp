/*
 * Runs the room's containers, which open, offer the objects inside and close again, and the copies
 * that show the same doors elsewhere. Both are driven by table rows and share one door field per
 * container in room::store(): 0 is never opened, 1 open, 2 closed. On frame 1 a container reads
 * that field and rests, plays its opening or jumps to a resting state; its open and close frames
 * then write the field and set up the next taps. A copy reads the same field on its own first
 * frame, so it follows whatever the container last recorded.
 */
#include "containers.h"

#include "core/runtime.h"
#include "pickup_routine.h"
#include "room/room.h"
#include "tap_control.h"

namespace objects {

// How a container opens decides which fields its row needs: Condition reads `when`, Tap reads
// `control`, and Itself reads `delayMs`, where leaving it out means no wait.
const std::vector<ContainerRow>& containers() {
  using M = room::MyVar;
  using O = Opens;
  using P = rt::Point;
  // Built on the first call and shared from then on. The `open` and `close` numbers must fit the
  // clip's own timeline, since attached() also hangs steps on the frames beside them.
  static const std::vector<ContainerRow> rows = {
      {.cls = "Symbol16_510", .door = &M::clue1_Door, .objects = {{"clue1", &M::clue1_Taken, "Clue1"}},
       .opens = O::Condition, .when = &M::stars, .view = "f6", .instance = "starDoor.box", .depth = 2, .open = 6,
       .close = 13},
      {.cls = "Symbol27_538", .door = &M::numPuzz_Door,
       .objects = {{"key1", &M::key1_Taken, "Key1"}, {"black1", &M::black1_Taken, "Black1"}}, .opens = O::Condition,
       .when = &M::Check1, .view = "f8", .depth = 2, .open = 8, .close = 15},
      {.cls = "Symbol237_540", .door = &M::key2_Door,
       .objects = {{"key2", &M::key2_Taken, "Key2"}, {"hand1", &M::hand1_Taken, "Hand1"}}, .opens = O::Tap,
       .control = "door1", .view = "f9", .open = 8, .close = 15},
      {.cls = "Symbol46_542", .door = &M::black2_Door, .objects = {{"black2", &M::black2_Taken, "Black2"}},
       .opens = O::Condition, .when = &M::key2_Hitted, .view = "f10", .instance = "key2Door", .open = 10, .close = 19},
      {.cls = "Symbol56_548", .door = &M::eagle1_Door, .objects = {{"eagle1", &M::eagle1_Taken, "Eagle1"}},
       .opens = O::Condition, .when = &M::blacks, .view = "f11", .instance = "mDoor.box", .depth = 2, .open = 8,
       .close = 16},
      {.cls = "Symbol71_578", .door = &M::clue2_Door, .objects = {{"clue2", &M::clue2_Taken, "Clue2"}},
       .opens = O::Condition, .when = &M::eyes, .view = "f17", .instance = "eyeDoor", .open = 9, .close = 16,
       .to = P{10, -3}},
      {.cls = "Symbol87_609", .door = &M::hand_Door,
       .objects = {{"eagle2", &M::eagle2_Taken, "Eagle2"}, {"clrPiece2", &M::clrPiece2_Taken, "ClrPiece2"}},
       .opens = O::Condition, .when = &M::hands, .view = "f21", .instance = "handDoor", .open = 12, .close = 19},
      {.cls = "Symbol91_612", .door = &M::eagle_Door, .objects = {{"keyIcon1", &M::keyIcon1_Taken, "KeyIcon1"}},
       .opens = O::Condition, .when = &M::eagles, .view = "f22", .instance = "eagleDoor", .open = 9, .close = 16,
       .to = P{0, 0}},
      {.cls = "Symbol133copy_636", .door = &M::card1_Door, .objects = {{"card1", &M::card1_Taken, "Card1"}},
       .opens = O::Condition, .when = &M::Check3, .view = "f24", .depth = 2, .open = 10, .close = 18,
       .to = P{1, 71}},
      {.cls = "Symbol156copy2_644", .door = &M::card2_Door, .objects = {{"card2", &M::card2_Taken, "Card2"}},
       .opens = O::Itself, .delayMs = 1, .view = "f24", .depth = 2, .open = 8, .close = 14},
      {.cls = "Symbol158_645", .door = &M::card3_Door, .objects = {{"card3", &M::card3_Taken, "Card3"}},
       .opens = O::Tap, .control = "door2", .view = "f26", .open = 7, .close = 14},
      {.cls = "Symbol168_675", .door = &M::clrPaper1_Door, .objects = {{"clrPaper1", &M::clrPaper1_Taken, "ClrPaper1"}},
       .opens = O::Condition, .when = &M::key1_Hitted, .view = "f30", .instance = "key1Door", .open = 10,
       .close = 18, .to = P{0, 0}, .scale = 2.5},
      {.cls = "Symbol40copy_703", .door = &M::clrPaper2_Door, .objects = {{"clrPaper2", &M::clrPaper2_Taken, "ClrPaper2"}},
       .opens = O::Itself, .view = "f31", .depth = 2, .open = 8, .close = 14, .to = P{2, -340}, .scale = 2.5},
      {.cls = "Symbol172_755", .door = &M::piece1_Door, .objects = {{"piece1", &M::piece1_Taken, "Piece1"}},
       .opens = O::Condition, .when = &M::Check7, .view = "f33", .depth = 2, .open = 10, .close = 18},
      {.cls = "Symbol171_756", .door = &M::dog1_Door, .objects = {{"dog1", &M::dog1_Taken, "Dog1"}},
       .opens = O::Tap, .control = "dr", .view = "f35", .open = 8, .close = 14},
      {.cls = "Symbol182_763", .door = &M::dog2_Door, .objects = {{"dog2", &M::dog2_Taken, "Dog2"}},
       .opens = O::Condition, .when = &M::Check9, .view = "f37", .depth = 2, .open = 10, .close = 18},
      {.cls = "Symbol190_764", .door = &M::scroll_Door, .objects = {{"scroll", &M::scroll_Taken, "Scroll"}},
       .opens = O::Condition, .when = &M::dogs, .view = "f38", .instance = "dogDoor", .open = 10, .close = 19},
      {.cls = "Symbol221_800", .door = &M::piece2_Door, .objects = {{"piece2", &M::piece2_Taken, "Piece2"}},
       .opens = O::Condition, .when = &M::Check10, .view = "f41", .depth = 2, .open = 10, .close = 19},
      {.cls = "Symbol225_801", .door = &M::keyIcon3_Door, .objects = {{"keyIcon3", &M::keyIcon3_Taken, "KeyIcon3"}},
       .opens = O::Condition, .when = &M::pieces, .view = "f42", .instance = "pieceDoor", .open = 11, .close = 20},
  };
  return rows;
}

// Hangs the whole cycle on the timeline. For Symbol16_510, with open 6 and close 13: frame 1
// decides, 2 disables the room and sounds the door, 5 enables it, 6 rests open, 7 disables and
// sounds again, 12 enables and 13 rests closed.
void Container::attached() {
  frame(1, [this] { firstFrame(); });
  frame(2, [this] {
    owner<room::Room>().DisabledFunc();
    owner<room::Room>().playSound("door");
  });
  // Each DisabledFunc needs its EnabledFunc before the clip stops. Without this step the room
  // would still be disabled while the container stands open.
  frame(row_.open - 1, [this] { owner<room::Room>().EnabledFunc(); });
  frame(row_.open, [this] { atOpen(); });
  frame(row_.open + 1, [this] {
    owner<room::Room>().DisabledFunc();
    owner<room::Room>().playSound("door");
  });
  frame(row_.close - 1, [this] { owner<room::Room>().EnabledFunc(); });
  frame(row_.close, [this] { atClose(); });
}

// Open or closed again as the door state says; never opened: plays its
// opening when asked to, or rests closed.
void Container::fromDoorState(bool orElsePlay) {
  // `door` is a pointer to a member, so the row picks which field of the store is read. The jumps
  // pass over frame 2, so a container that comes back already open or closed makes no door sound
  // and does not disable the room.
  switch (room::store().*row_.door) {
    case 1: clip().gotoAndStop("open"); break;
    case 2: clip().gotoAndStop("close"); break;
    default:
      if (orElsePlay) clip().play();
  }
}

void Container::firstFrame() {
  // Holds the clip on frame 1 by default; a branch below that wants the opening starts it again
  // with play().
  clip().stop();
  const room::MyVar& s = room::store();
  switch (row_.opens) {
    case Opens::Condition:
      // The door must still be 0, since `when` may stay true after the opening. With `stars` set
      // and the door at 2, the clip jumps to "close" instead of opening afresh. With the door at 0
      // and `when` false it rests on frame 1.
      if (s.*row_.door == 0 && s.*row_.when)
        clip().play();
      else
        fromDoorState(false);
      break;
    case Opens::Tap:
      // The tap is set up for a door never opened; later states get their controls from atOpen and
      // atClose. Control "door1" is registered under the name "door1Fun".
      if (s.*row_.door == 0)
        tapControl(*this, child(row_.control), std::string(row_.control) + "Fun", [this] { clip().play(); });
      else
        fromDoorState(false);
      break;
    case Opens::Itself:
      if (row_.delayMs > 0)
        runtime().timers().setTimeout(row_.delayMs, [this] { fromDoorState(true); }, guard());
      else
        fromDoorState(true);
      break;
  }
}

// Reads the store and not the clip, so objects taken on an earlier visit count too. With key1
// taken and black1 not, Symbol27_538 gives false.
bool Container::allTaken() const {
  for (const ContainerObject& o : row_.objects)
    if (!(room::store().*o.taken)) return false;
  return true;
}

void Container::atOpen() {
  clip().stop();
  // Recorded as soon as the clip rests open, so a container left open is open when its first frame
  // runs again. The field stays 1 through the closing, until atClose.
  room::store().*row_.door = 1;
  // Playing on from here reaches the next frame, which starts the closing with its sound.
  tapControl(*this, child(row_.closeControl()), row_.closeControl() + "Fun", [this] { clip().play(); });
  for (const ContainerObject& o : row_.objects) {
    rt::Node* picture = child(o.name);
    // An object already taken is not offered again, and one whose picture is not in the clip is
    // passed over.
    if (room::store().*o.taken || !picture) continue;
    // The last object taken closes the container by itself.
    offer(*this, *picture,
          {.object = o.name, .taken = o.taken, .item = o.item, .blur = kContainerGlowBlur, .to = row_.to,
           .scale = row_.scale},
          [this] {
            // Needs the object's taken flag to be set before this is called. In Symbol27_538,
            // taking key1 first leaves the container open; taking black1 then makes allTaken()
            // true and the clip plays on to frame 15.
            if (allTaken()) clip().play();
          });
  }
}

void Container::atClose() {
  clip().stop();
  room::store().*row_.door = 2;
  // Reopening starts at frame 2 because frame 1 would read the door as 2 and jump straight back to
  // "close". An emptied container gets no control and so stays closed.
  if (!allTaken()) tapControl(*this, child(row_.openControl()), row_.openControl() + "Fun", [this] { clip().gotoAndPlay(2); });
}

const std::vector<ContainerCopyRow>& containerCopies() {
  using M = room::MyVar;
  // Fields are given by position, so a row that skips the marks but sets a later field needs {}
  // and nullptr as fillers. The second name is a `cls` from containers() and the door must be the
  // same field as in that row. Open and close belong to the copy's own timeline and may differ:
  // Symbol69copy_456 uses 2 and 3 where Symbol71_578 uses 9 and 16.
  static const std::vector<ContainerCopyRow> rows = {
      {"Symbol16copy_345", "Symbol16_510", &M::clue1_Door, 6, 13, {{"s1", &M::star1_Hitted}, {"s2", &M::star2_Hitted}}},
      {"Symbol27copy_445", "Symbol27_538", &M::numPuzz_Door, 8, 15},
      {"Symbol237copy_70", "Symbol237_540", &M::key2_Door, 8, 15},
      {"Symbol46copy_258", "Symbol46_542", &M::black2_Door, 10, 19, {}, &M::key2_Hitted, nullptr, {"k1"}},
      {"Symbol69copy_456", "Symbol71_578", &M::clue2_Door, 2, 3, {{"e1", &M::eye1_Hitted}, {"e2", &M::eye2_Hitted}}},
      {"Symbol87copy_262", "Symbol87_609", &M::hand_Door, 12, 19, {}, nullptr, nullptr, {"h1", "h2"}},
      {"Symbol91copy_356", "Symbol91_612", &M::eagle_Door, 9, 16, {}, nullptr, nullptr, {"e1", "e2"}},
      {"Symbol133copy2_381", "Symbol133copy_636", &M::card1_Door, 10, 18},
      {"Timeline_461", "Symbol156copy2_644", &M::card2_Door, 8, 14},
      {"Symbol158copy_51", "Symbol158_645", &M::card3_Door, 7, 14},
      {"l_58", "Symbol168_675", &M::clrPaper1_Door, 10, 18, {}, nullptr, nullptr, {"k1"}},
      {"Symbol40_278", "Symbol40copy_703", &M::clrPaper2_Door, 8, 14},
      {"Symbol172copy_366", "Symbol172_755", &M::piece1_Door, 10, 18, {}, nullptr, &M::Check6},
      {"Symbol171copy_62", "Symbol171_756", &M::dog1_Door, 8, 14},
      {"Symbol182copy_375", "Symbol182_763", &M::dog2_Door, 10, 18},
      {"Symbol190copy_468", "Symbol190_764", &M::scroll_Door, 10, 19, {}, nullptr, nullptr, {"d1", "d2"}},
      {"Symbol221copy2_274", "Symbol221_800", &M::piece2_Door, 10, 19},
      {"Symbol225copy_479", "Symbol225_801", &M::keyIcon3_Door, 11, 20, {}, nullptr, nullptr, {"p1", "p2"}},
  };
  return rows;
}

// Sets up no taps, offers and sounds; the copy just shows what the store says when its first frame
// runs.
void ContainerCopy::attached() {
  frame(1, [this] {
    clip().stop();
    room::MyVar& s = room::store();
    // Comes before the door checks, so an open or closed door overrides it.
    if (row_.frame2When && s.*row_.frame2When) clip().gotoAndStop(2);
    // The door is looked at before `playsWhen`, so the opening plays just while the door is
    // neither open nor closed, and a condition that stays true does not replay it.
    if (s.*row_.door == 1)
      clip().gotoAndStop("open");
    else if (s.*row_.door == 2)
      clip().gotoAndStop("close");
    else if (row_.playsWhen && s.*row_.playsWhen)
      clip().play();  // its opening runs silently and unlocked, and "open" records it
    // Follows the jumps, so the flags are applied to the clip as it now stands. With star1_Hitted
    // set and star2_Hitted not, "s1" is shown and "s2" is not.
    for (const CopyMark& m : row_.marks) show(m.child, s.*m.flag);
  });
  // Reached only by the jump its door state chose (or the opening above), so
  // these writes record what the state already says.
  frame(row_.open, [this] {
    // Ends an opening that came here by play(). Without the stop the clip would run on to the
    // close frame and record the door as closed.
    clip().stop();
    room::store().*row_.door = 1;
  });
  frame(row_.close, [this] {
    clip().stop();
    room::store().*row_.door = 2;
  });
}

}  // namespace objects

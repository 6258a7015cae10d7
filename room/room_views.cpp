// The room's set-up, its views, navigation by arrows, hotspots and swipes, and
// the input lock.
#include <iterator>
#include <string>

#include "core/runtime.h"
#include "core/text_content.h"
#include "room_clip.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"
#include "views.h"

namespace room {

// Frame 1 builds the room once it is reached; the later frames share viewAction, which looks up
// what kind of view the frame is. A frame outside the view table merely stops the clip.
void RoomClip::attached() {
  frame(1, [this] { setUp(); });
  for (int f = 2; f <= clip().totalFrames(); ++f) frame(f, [this, f] { viewAction(f); });
}

shell::ShellClip& RoomClip::shell() const { return owner<shell::ShellClip>(); }
shell::AppRoot& RoomClip::root() const { return owner<shell::AppRoot>(); }

rt::Node* RoomClip::child(std::string_view path) const { return clip().find(path); }

// Gives an empty label on a frame with no view, which matches no wall and no close-up in the
// navigation below.
std::string_view RoomClip::viewLabel() const {
  const View* v = viewOfFrame(clip().currentFrame());
  return v ? v->label : std::string_view{};
}

// An unknown label throws from frameOfView before the clip moves.
void RoomClip::showView(std::string_view label) { clip().gotoAndStop(frameOfView(label)); }
void RoomClip::showFrame(int frame) { clip().gotoAndStop(frame); }

void RoomClip::playSound(std::string_view soundId) { shell().playSound1(soundId); }

// The handler comes off before fn runs. fn may show a view that arms the same button under the
// same handler name, and detaching afterwards would take that new handler away.
void RoomClip::tapOnce(rt::Node* n, const std::string& handler, std::function<void()> fn) {
  if (!n) return;
  onTap(*n, handler, [this, n, handler, fn = std::move(fn)] {
    offTap(*n, handler);
    fn();
  });
}

void RoomClip::navButton(const char* name, const char* handler, void (RoomClip::*fn)()) {
  rt::Node* b = child(name);
  if (!b) return;
  b->setButtonMode(true);
  tapOnce(b, handler, [this, fn] { (this->*fn)(); });
}

// Sets arrows, close button, swipes and hotspots to fit the kind of view. Buttons here are armed
// through tapOnce, so a view depends on this running at each showing to get working buttons again.
void RoomClip::viewAction(int frame) {
  clip().stop();
  const View* v = viewOfFrame(frame);
  if (!v) return;
  auto show = [this](const char* name, bool on) {
    if (rt::Node* n = child(name)) n->setVisible(on);
  };
  switch (v->kind) {
    case ViewKind::Wall: {
      // The first and last walls lack an arrow on their outer side, matching the ends of kWalls.
      const bool first = v->label == "main", last = v->label == "f3";
      show("leftbtn", !first);
      show("rightbtn", !last);
      show("downbtn", false);
      if (!first) navButton("leftbtn", "leftbtnFun", &RoomClip::leftbtnFun);
      if (!last) navButton("rightbtn", "rightbtnFun", &RoomClip::rightbtnFun);
      SwipeAndTap();
      // With keyIcons set, the exit clip is started from frame 2 whenever the main wall is shown.
      if (first && MyVar::instance().keyIcons)
        if (rt::Clip* exit = clip().find("dk.dk1") ? clip().find("dk.dk1")->asClip() : nullptr) exit->gotoAndPlay(2);
      armHotspots(v->label);
      break;
    }
    case ViewKind::CloseUp:
      show("leftbtn", false);
      show("rightbtn", false);
      show("downbtn", true);
      navButton("downbtn", "downbtnFun", &RoomClip::downbtnFun);
      // Merely showing this close-up records the clue as seen.
      if (v->label == "f36") MyVar::instance().rndClue = true;
      SwipeAndTap();
      break;
    case ViewKind::Window:
      show("leftbtn", false);
      show("rightbtn", false);
      show("downbtn", false);
      if (rt::Node* close = child("closebtn")) {
        close->setVisible(true);
        close->setButtonMode(true);
        tapOnce(close, "closebtnfun", [this] { closebtnfun(); });
      }
      // Swipes stay as the view before left them; with every arrow hidden they lead nowhere.
      break;
  }
  if (v->kind != ViewKind::Window)
    if (rt::Node* close = child("closebtn")) close->setVisible(false);
}

// Conditions are tested once, as the wall is shown. A flag that changes later takes effect at the
// next showing, and a hotspot whose condition fails gets no handler in this pass.
void RoomClip::armHotspots(std::string_view wall) {
  const MyVar& store = MyVar::instance();
  for (const Hotspot& hs : hotspots()) {
    if (hs.wall != wall || !hs.active(store)) continue;
    rt::Node* n = child(hs.name);
    if (!n) continue;
    n->setButtonMode(true);
    std::string target(hs.leadsTo);
    tapOnce(n, std::string(hs.name) + "_fun", [this, target] { showView(target); });
  }
}

// The wall `step` walls along from the one shown (-1 left, +1 right), if any.
void RoomClip::stepWall(int step) {
  // From "f1", step -1 finds i = 1 and shows kWalls[0], "main". From "main" the same step would
  // give index -1, so nothing happens; a label that is no wall matches nothing either.
  const std::string_view v = viewLabel();
  const int count = static_cast<int>(std::size(kWalls));
  for (int i = 0; i < count; ++i)
    if (kWalls[i] == v && i + step >= 0 && i + step < count) {
      showView(kWalls[i + step]);
      return;
    }
}

// From a close-up, the wall it belongs to.
void RoomClip::stepBack() {
  const View* v = viewOfLabel(viewLabel());
  // Walls and windows have an empty back label, which frameOfView would reject with an exception,
  // so the kind is checked first.
  if (v && v->kind == ViewKind::CloseUp) showView(v->back);
}

void RoomClip::leftbtnFun() {
  playSound("Arrowsnd");
  stepWall(-1);
}

void RoomClip::rightbtnFun() {
  playSound("Arrowsnd");
  stepWall(+1);
}

void RoomClip::downbtnFun() {
  playSound("Arrowsnd");
  stepBack();
}

void RoomClip::SwipeAndTap() {
  fingerX = fingerY = 0;
  touchMoveID = 0;
  rt::Stage& stage = runtime().stage();
  on(stage, rt::EventType::TouchBegin, "onTouchBegin", [this](rt::Event& e) { onTouchBegin(e.stage, e.touchId); });
  on(stage, rt::EventType::TouchEnd, "onTouchEnd", [this](rt::Event& e) { onTouchEnd(e.stage); });
}

void RoomClip::remov() {
  fingerX = fingerY = 0;
  touchMoveID = 0;
  off(runtime().stage(), rt::EventType::TouchBegin, "onTouchBegin");
  off(runtime().stage(), rt::EventType::TouchEnd, "onTouchEnd");
}

void RoomClip::onTouchBegin(rt::Point p, int id) {
  fingerX = p.x;
  fingerY = p.y;
  touchMoveID = id;
}

// Compares the release with the stored start. A sideways swipe needs more than 150 of travel and
// under 100 of vertical drift: from x 400 to 200 at the same height it steps right, while 400 to
// 250 is exactly 150 and does nothing.
void RoomClip::onTouchEnd(rt::Point p) {
  if (shell().Pause || swipe) return;
  const double x0 = fingerX, y0 = fingerY;
  auto visible = [this](const char* name) {
    rt::Node* n = child(name);
    return n && n->visible();
  };
  rt::Node* abi = child("abi");
  // Without an abi node the limit lies far below any screen position, so it excludes nothing.
  const double line = abi ? abi->y() : 1e9;
  // A dragged item can travel as far as a swipe, so a drag must not turn the view.
  const bool dragging = MyVar::instance().IsClick;
  const bool level = y0 - 100 < p.y && p.y < y0 + 100 && p.y < line;
  // The first rule whose geometry matches decides, even when its button is hidden.
  if (p.x < x0 - 150 && level) {
    if (visible("rightbtn") && !dragging) {
      // Disarming comes before the step because the next view's action arms the handlers again;
      // the other order could remove the fresh ones.
      remov();
      stepWall(+1);
    }
  } else if (p.x > x0 + 150 && level) {
    if (visible("leftbtn") && !dragging) {
      remov();
      stepWall(-1);
    }
  } else if (p.y < y0 - 150 && x0 - 100 < p.x && p.x < x0 + 100) {
    // The upward swipe ignores the abi line, so it may also end below it.
    if (visible("downbtn") && !dragging) {
      remov();
      stepBack();
    }
  }
}

// Touch handlers sit on the stage, outside this clip's mouse settings, so the swipe flag is needed
// to make onTouchEnd ignore touches as well. A true value means swipes are locked.
void RoomClip::DisabledFunc() {
  swipe = true;
  clip().setMouseEnabled(false);
  clip().setMouseChildren(false);
}

void RoomClip::EnabledFunc() {
  swipe = false;
  clip().setMouseEnabled(true);
  clip().setMouseChildren(true);
}

// Builds the room's starting state and ends by showing "main". The bar's items and their stacking
// order are recorded before any press can change them.
void RoomClip::setUp() {
  touchMoveID = 0;
  swipe = false;
  ssec = smin = "00";
  for (const char* n : {"HelpMc", "wthrough1", "vidLoader"})
    if (rt::Node* c = child(n)) c->setVisible(false);
  if (rt::Node* cat = child("catMc")) {
    for (int i = 1; i <= 4; ++i) {
      std::string name = "it" + std::to_string(i);
      if (rt::Node* it = cat->child(name)) {
        it->setButtonMode(true);
        onTap(*it, "clickFunc", [this, name] { clickFunc(name); });
      }
    }
    if (rt::Node* c = cat->child("closeBtn")) onTap(*c, "catcloseFunc", [this] { catcloseFunc(); });
  }
  if (rt::Node* c = child("moreMc.closeBtn")) onTap(*c, "closeFunc", [this] { closeFunc(); });
  if (rt::Node* p = child("pausemc")) p->setVisible(false);

  // One tick per 1000 ms, which is why gtimefun can count ticks as seconds.
  gtime = runtime().timers().createTimer(1000);
  gtime->onTick({this, "gtimefun"}, [this] { gtimefun(); });
  gtime->start();
  if (auto* t = child("times")) {
    if (auto* field = dynamic_cast<rt::TextContent*>(t->content())) field->setText("00:00");
  }
  if (rt::Node* p = child("pausebut")) {
    p->setButtonMode(true);
    onTap(*p, "pauseit", [this] { pauseit(); });
  }

  // The bar's items: hidden until collected, pressed as a whole.
  static const char* const kItems[] = {
      "Star1",  "Star2", "Clue1", "Key1",  "Black1", "Key2",  "Black2",    "Hand1",    "ClrPiece1", "Eagle1",
      "Egg1",   "Egg2",  "Box1",  "Eye1",  "Eye2",   "Clue2", "Box2",      "Hand2",    "ClrPiece2", "Eagle2",
      "ClrPpr", "Card1", "Card2", "Card3", "Crds",   "Box3",  "KeyIcon1",  "KeyIcon2", "ClrPaper1", "ClrPaper2",
      "Clrs",   "Piece1", "Dog1", "Dog2",  "Scroll", "Piece2", "KeyIcon3"};
  // Slot 0 is a filler so that items count from 1: "Star1" is invArray[1]. An item missing from
  // the bar still takes a null slot, which keeps later positions fixed; readers must allow for
  // null.
  invArray.assign(1, nullptr);
  rt::Node* bar = child("speedControl");
  for (const char* name : kItems) {
    rt::Node* it = bar ? bar->child(name) : nullptr;
    invArray.push_back(it);
    if (!it) continue;
    it->setVisible(false);
    it->setButtonMode(true);
    it->setMouseChildren(false);
    // bstopdrag uses this index to return the item to its layer after a drag has raised it.
    initInd[it] = bar->childIndex(it);
    on(*it, rt::EventType::Press, "bstartdrag", [this, it](rt::Event&) { bstartdrag(it); });
  }
  values = 30;
  andInvArray.assign(1, nullptr);
  invMoveNum = 0;

  if (rt::Node* loader = shell().clip().child("bLoader")) loader->setVisible(true);
  netCnt = 0;
  // Clears any earlier poll before its id is replaced, so two do not run side by side.
  runtime().timers().clear(netPoll);
  netPoll = runtime().timers().setInterval(100, [this] { netWaitFun(); }, guard());
  showView("main");
  visiFun();
}

}  // namespace room

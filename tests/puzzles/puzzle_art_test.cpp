// The puzzles' art as the puzzle code drives it: every clip that the locks,
// boxes and windows address stands where they address it and is of the class
// the code binds to; the frames the code rests on are stops; every lock can be
// opened by plain taps, its position labels on the frames its wheels, dials and
// counters come to rest on; and each clue shows what its lock's positions show
// for the solution.
#include <gtest/gtest.h>

#include "support/packed_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "assets/loader.h"
#include "core/graphic.h"
#include "core/runtime.h"
#include "core/text_content.h"

namespace {

constexpr std::string_view kRoom = "Sym312456bol1_39";

class PuzzleArt : public fixture::PackedArtTest {
 protected:
  static const rt::SymbolDef& def(std::string_view cls) {
    const rt::SymbolDef* d = runtime_->library().symbol(cls);
    if (!d) throw std::runtime_error("no symbol " + std::string(cls));
    return *d;
  }
  // A fresh clip of the class shown silently on a frame given by number or label ("" is frame 1).
  static std::shared_ptr<rt::Clip> at(std::string_view cls, const std::string& frame) {
    auto c = runtime_->create(cls);
    if (frame.empty()) return c;
    auto f = std::all_of(frame.begin(), frame.end(), ::isdigit) ? std::optional<int>(std::stoi(frame))
                                                                  : c->symbol().frameOfLabel(frame);
    if (!f) throw std::runtime_error(std::string(cls) + " has no label " + frame);
    c->gotoAndStopSilently(*f);
    return c;
  }
};

// What a player sees of a clip: its text fields and pictures, each with its
// position in the clip and the rotation it is drawn at.
struct Seen {
  std::string what;  // the text, or the picture's name
  double x, y, rotation;
};
void collect(const rt::Node& n, const rt::Node& space, double rotation, std::vector<Seen>& texts,
             std::vector<Seen>& pictures) {
  if (!n.visible() || n.alpha() < 0.5 || std::abs(n.scaleY()) < 0.5) return;
  rotation += n.rotation();
  rt::Rect b = n.bounds(&space);
  if (auto* t = dynamic_cast<const rt::TextContent*>(n.content()))
    texts.push_back({t->text(), b.x + b.width / 2, b.y + b.height / 2, rotation});
  if (auto* s = dynamic_cast<const rt::Sprite*>(n.content()))
    pictures.push_back({s->graphic()->name, n.x(), n.y(), rotation});
  for (const auto& c : n.children()) collect(*c, space, rotation, texts, pictures);
}
std::vector<Seen> textsOf(const rt::Node& n) {
  std::vector<Seen> t, p;
  collect(n, n, 0, t, p);
  std::sort(t.begin(), t.end(), [](const Seen& a, const Seen& b) { return a.x < b.x; });
  return t;
}
std::vector<Seen> picturesOf(const rt::Node& n, std::string_view prefix) {
  std::vector<Seen> t, p, out;
  collect(n, n, 0, t, p);
  for (const Seen& s : p)
    if (s.what.rfind(prefix, 0) == 0) out.push_back(s);
  std::sort(out.begin(), out.end(), [](const Seen& a, const Seen& b) { return a.x < b.x; });
  return out;
}
int turned(double degrees) { return (static_cast<int>(std::lround(degrees)) % 360 + 360) % 360; }

// The solutions, as the locks compare them.
const std::vector<std::string> kCounterCode = {"a4", "a8", "a6", "a10"};
const std::vector<std::string> kDirectionCode = {"a3", "a2", "a4", "a1"};
const std::vector<std::string> kFiveWheelCode = {"a2", "a3", "a4", "a4", "a3"};
const std::vector<std::string> kDialBoardCode = {"a3", "a7", "a4", "a10", "a8"};
const std::vector<std::string> kFourWheelCode = {"a5", "a2", "a5", "a6"};
const std::vector<std::string> kThreeWheelCode = {"a7", "a6", "a2"};

}  // namespace

TEST_F(PuzzleArt, EveryClipTheCodeAddressesStandsWhereItLooksAndIsOfItsClass) {
  struct Expect {
    std::string_view cls;
    std::string frame;  // number or label of `cls`, "" for frame 1
    std::string path;
    std::string_view classOf;  // "" for a drop area or control (a hit area, checked for size)
  };
  std::vector<Expect> table = {
      {kRoom, "f7", "c1Win", ""}, {kRoom, "f7", "c1Win.c1Hit", ""}, {kRoom, "f7", "c1Win.c1", "Symbol26_512"},
      {kRoom, "f18", "c2Win.c2Hit", ""}, {kRoom, "f18", "c2Win.c2", "Symbol79_591"},
      {kRoom, "f39", "sWin.sHit", ""}, {kRoom, "f39", "sWin.s1", "Symbol21_770"},
      {kRoom, "f15", "b1Win", "Symbol50_562"}, {kRoom, "f15", "b1Win.b1Hit", ""}, {kRoom, "f15", "b1Win.b1", "Symbol63_563"},
      {"Symbol50_562", "2", "box1", "Symbol83_566"}, {"Symbol50_562", "2", "box1.e1", "Symbol64_568"},
      {"Symbol50_562", "2", "box1.e2", "Symbol66_572"}, {"Symbol83_566", "end", "eye1", "Symbol265_567"},
      {kRoom, "f20", "b2Win", "Symbol81_597"}, {kRoom, "f20", "b2Win.b2Hit", ""}, {kRoom, "f20", "b2Win.b2", "Symbol82_598"},
      {"Symbol81_597", "2", "dialLock", "Symbol12copy4_605"}, {"Symbol12copy4_605", "end", "hand2", "Symbol1copy9_601"},
      {kRoom, "f23", "n1Win", "Symbol98_615"}, {kRoom, "f23", "n1Win.n1Hit", ""},
      {kRoom, "f23", "n1Win.c1", "Symbol99_616"}, {kRoom, "f23", "n1Win.c2", "Symbol100_618"},
      {kRoom, "f8", "machineHost.machine", "Symbol29copy2_519"}, {kRoom, "f8", "machineHost.machine.btn", ""},
      {kRoom, "f8", "machineHost.machine.rnd", ""},
      {"CounterMachineHost", "2", "keyBox", "Symbol27_538"}, {"Symbol27_538", "open", "key1", "Symbol162_446"},
      {"Symbol27_538", "open", "black1", "Symbol178copy_447"}, {"Symbol27_538", "open", "key1close", ""},
      {"Symbol27_538", "close", "key1open", ""},
      {kRoom, "f24", "fiveWheels", "Symbol112_624"}, {kRoom, "f24", "dialHost.dialBoard", "Symbol14_639"},
      {kRoom, "f24", "dialHost.dialBoard.latch", "DialBoardLatch"},
      {"Symbol112_624", "2", "cardBox1", "Symbol133copy_636"}, {"Symbol133copy_636", "open", "card1", "Symbol5copy12_392"},
      {"Symbol133copy_636", "open", "card1close", ""}, {"Symbol133copy_636", "close", "card1open", ""},
      {"DialBoardHost", "2", "cardBox2", "Symbol156copy2_644"}, {"Symbol156copy2_644", "open", "card2", "Symbol5copy13_463"},
      {"Symbol156copy2_644", "open", "card2close", ""}, {"Symbol156copy2_644", "close", "card2open", ""},
      {kRoom, "f37", "fourWheels", "Symbol184_758"}, {"Symbol184_758", "2", "dogBox", "Symbol182_763"},
      {"Symbol182_763", "open", "dog2", "Symbol342_377"}, {"Symbol182_763", "open", "dog2close", ""},
      {"Symbol182_763", "close", "dog2open", ""},
      {kRoom, "f41", "threeWheels", "Symbol223_798"}, {"Symbol223_798", "2", "pieceBox", "Symbol221_800"},
      {"Symbol221_800", "open", "piece2", "Symbol349_276"}, {"Symbol221_800", "open", "piece2close", ""},
      {"Symbol221_800", "close", "piece2open", ""},
      {kRoom, "f40", "buttonPanel", "Symbol202_773"}, {kRoom, "f40", "buttonPanel.lamp", "PanelLamp"},
      {kRoom, "f3", "keyBoxCopy", "Symbol27copy_445"}, {kRoom, "f2", "cardBox1Copy", "Symbol133copy2_381"},
      {kRoom, "f2", "cardBox2Copy", "Timeline_461"}, {kRoom, "f2", "dogBoxCopy", "Symbol182copy_375"},
      {kRoom, "f1", "pieceBoxCopy", "Symbol221copy2_274"},
  };
  for (int s = 1; s <= 4; ++s) {
    std::string n = std::to_string(s);
    table.push_back({kRoom, "f8", "machineHost.machine.a" + n, ""});
    table.push_back({kRoom, "f8", "machineHost.machine.b" + n + ".bb" + n, "Symbol66copy10_530"});
    table.push_back({"Symbol81_597", "2", "dialLock.n" + n, "Symbol80_602"});
    table.push_back({kRoom, "f37", "fourWheels.n" + n, "Symbol112_799"});
  }
  for (int s = 1; s <= 5; ++s) {
    std::string n = std::to_string(s);
    table.push_back({kRoom, "f24", "fiveWheels.n" + n, "Symbol141copy_626"});
    table.push_back({kRoom, "f24", "dialHost.dialBoard.n" + n, "Symbol66copy3_641"});
  }
  for (int s = 1; s <= 3; ++s) table.push_back({kRoom, "f41", "threeWheels.n" + std::to_string(s), "Symbol112_799"});
  for (int s = 1; s <= 6; ++s) table.push_back({kRoom, "f40", "buttonPanel.n" + std::to_string(s), ""});

  // What a finger taps, bigger than a fingertip: the controls and each wheel, dial, toggle and button.
  const std::set<std::string> windows = {"f7", "f15", "f18", "f20", "f23", "f39"};
  const std::set<std::string> tapped = {"btn", "key1close", "key1open", "card1close", "card1open", "card2close",
                                        "card2open", "dog2close", "dog2open", "piece2close", "piece2open"};
  for (const Expect& e : table) {
    SCOPED_TRACE(std::string(e.cls) + " at \"" + e.frame + "\": " + e.path);
    std::shared_ptr<rt::Clip> c;
    ASSERT_NO_THROW(c = at(e.cls, e.frame));
    rt::Node* n = c->find(e.path);
    ASSERT_TRUE(n) << "missing";
    if (!e.classOf.empty()) {
      EXPECT_EQ(n->className(), e.classOf);
    }
    std::string leaf = e.path.substr(e.path.rfind('.') + 1);
    bool finger = tapped.count(leaf) || (leaf.size() == 2 && (leaf[0] == 'n' || leaf[0] == 'a'));
    if (finger) {
      rt::Rect b = n->bounds(c.get());
      EXPECT_GE(b.width, 52) << "narrower than a fingertip";
      EXPECT_GE(b.height, 52) << "lower than a fingertip";
      if (e.cls == kRoom) {  // on the screen, above the bag, clear of the button that leaves the view
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.right() <= 800 && b.bottom() <= 400) << "off the screen or in the bag";
        const char* leave = windows.count(e.frame) ? "closebtn" : "downbtn";
        EXPECT_FALSE(b.intersects(c->child(leave)->bounds(c.get()))) << "under " << leave;
      }
    }
  }
}

TEST_F(PuzzleArt, TheFramesTheCodeCountsOnAreThereAndTheClipsRestOnThem) {
  struct Timeline {
    std::string_view cls;
    int frames;
    std::map<std::string, int> labels;
    std::vector<int> stops;
  };
  auto box = [](std::string_view cls, int open, int close) {
    return Timeline{cls, close, {{"open", open}, {"close", close}}, {1, open, close}};
  };
  const std::vector<Timeline> table = {
      {"Symbol26_512", 22, {{"end", 22}}, {1, 22}},  {"Symbol79_591", 15, {{"end", 15}}, {1, 15}},
      {"Symbol21_770", 19, {{"end", 19}}, {1, 19}},  {"Symbol50_562", 2, {}, {1, 2}},
      {"Symbol63_563", 11, {}, {1, 11}},             {"Symbol83_566", 16, {{"end", 16}}, {1, 16}},
      {"Symbol64_568", 10, {{"end", 10}}, {1, 10}},  {"Symbol66_572", 10, {{"end", 10}}, {1, 10}},
      {"Symbol81_597", 2, {}, {1, 2}},               {"Symbol82_598", 10, {}, {1, 10}},
      {"Symbol12copy4_605", 30, {{"end", 30}}, {1, 30}}, {"Symbol98_615", 2, {}, {1, 2}},
      {"Symbol99_616", 15, {{"end", 15}}, {1, 15}},  {"Symbol100_618", 17, {{"end", 17}}, {1, 17}},
      {"Symbol112_624", 2, {}, {1, 2}},              {"Symbol184_758", 2, {}, {1, 2}},
      {"Symbol223_798", 2, {}, {1, 2}},              {"Symbol14_639", 1, {}, {}},
      {"Symbol202_773", 1, {}, {}},                  {"Symbol29copy2_519", 1, {}, {}},
      {"CounterMachineHost", 2, {}, {1, 2}},         {"DialBoardHost", 2, {}, {1, 2}},
      {"DialBoardLatch", 2, {}, {1, 2}},             {"PanelLamp", 2, {}, {1, 2}},
      box("Symbol27_538", 8, 15),                    box("Symbol27copy_445", 8, 15),
      box("Symbol133copy_636", 10, 18),              box("Symbol133copy2_381", 10, 18),
      box("Symbol156copy2_644", 8, 14),              box("Timeline_461", 8, 14),
      box("Symbol182_763", 10, 18),                  box("Symbol182copy_375", 10, 18),
      box("Symbol221_800", 10, 19),                  box("Symbol221copy2_274", 10, 19),
  };
  for (const Timeline& t : table) {
    SCOPED_TRACE(std::string(t.cls));
    const rt::SymbolDef& d = def(t.cls);
    EXPECT_EQ(d.frameCount, t.frames);
    for (const auto& [label, frame] : t.labels) EXPECT_EQ(d.frameOfLabel(label), frame) << label;
    for (int f : t.stops) EXPECT_TRUE(d.stopsAt(f)) << "does not rest on frame " << f;
  }
  // The machine's toggles go on from frame 2 and off from "s1", resting on and off; the
  // push button and the panel's buttons have their up and pressed looks on frames 1 and 2.
  auto machine = at("Symbol29copy2_519", "");
  for (const char* name : {"a1", "a2", "a3", "a4", "btn"}) {
    SCOPED_TRACE(name);
    const rt::SymbolDef& d = machine->find(name)->asClip()->symbol();
    ASSERT_TRUE(d.stopsAt(1));
    if (std::string_view(name) == "btn") {
      EXPECT_EQ(d.frameCount, 2);
      EXPECT_TRUE(d.stopsAt(2));
      continue;
    }
    auto off = d.frameOfLabel("s1");
    ASSERT_TRUE(off);
    int on = 2;
    while (!d.stopsAt(on)) ++on;
    EXPECT_LT(on, *off) << "switching on runs into switching off";
    int back = *off;
    while (back < d.frameCount && !d.stopsAt(back)) ++back;
    EXPECT_TRUE(d.stopsAt(back)) << "switching off does not come to rest";
  }
  EXPECT_FALSE(machine->find("rnd")->asClip()->symbol().stopsAt(2)) << "the works do not run";
  auto panel = at("Symbol202_773", "");
  for (int n = 1; n <= 6; ++n) {
    const rt::SymbolDef& d = panel->find("n" + std::to_string(n))->asClip()->symbol();
    EXPECT_TRUE(d.frameCount == 2 && d.stopsAt(1) && d.stopsAt(2)) << "button " << n;
  }
}

TEST_F(PuzzleArt, EveryLockOpensByPlainTaps) {
  // Dials and counters: turn k starts on "bk" and ends on the next stop, which carries
  // "a(k+1)"; the last turn ends on the last frame, which passes through to frame 1 and
  // carries no target.
  struct Turns {
    std::string_view cls;
    int turns;
    std::vector<std::string> code;
    bool targetOnFrame1Allowed;
  };
  for (const Turns& t : {Turns{"Symbol66copy10_530", 10, kCounterCode, false},
                         Turns{"Symbol66copy3_641", 10, kDialBoardCode, false},
                         Turns{"Symbol80_602", 4, kDirectionCode, true}}) {
    SCOPED_TRACE(std::string(t.cls));
    const rt::SymbolDef& d = def(t.cls);
    EXPECT_TRUE(d.stopsAt(1));
    EXPECT_EQ(d.labelAt(1), "a1");
    std::set<std::string> rests = {"a1"};
    for (int k = 1; k <= t.turns; ++k) {
      auto start = d.frameOfLabel("b" + std::to_string(k));
      ASSERT_TRUE(start) << "no turn " << k;
      int stop = *start;
      while (stop < d.frameCount && !d.stopsAt(stop)) ++stop;
      ASSERT_TRUE(d.stopsAt(stop)) << "turn " << k << " does not come to rest";
      std::string rest(d.labelAt(stop));
      if (k < t.turns) {
        EXPECT_EQ(rest, "a" + std::to_string(k + 1)) << "after turn " << k;
        EXPECT_EQ(d.frameOfLabel(rest), stop) << rest << " is not on the turn's last frame";
        rests.insert(rest);
      } else {
        EXPECT_EQ(stop, d.frameCount) << "the last turn ends early";
        EXPECT_EQ(std::count(t.code.begin(), t.code.end(), rest), 0) << "the pass-through frame shows a target";
      }
    }
    for (const std::string& target : t.code) {
      EXPECT_TRUE(rests.count(target)) << target << " is no resting position";
      if (!t.targetOnFrame1Allowed) {
        EXPECT_NE(target, "a1") << "frame 1 runs no comparison";
      }
    }
  }
  // The five-wheel lock's wheel plays on to its next rest; on "a5" it moves no more, so
  // "a5" comes after every target.
  {
    const rt::SymbolDef& d = def("Symbol141copy_626");
    std::vector<std::string> ring;
    for (int f = 1; f <= d.frameCount; ++f)
      if (d.stopsAt(f)) ring.emplace_back(d.labelAt(f));
    EXPECT_EQ(ring, (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));
    EXPECT_EQ(d.frameOfLabel("a5"), d.frameCount);
    for (const std::string& target : kFiveWheelCode) EXPECT_NE(target, "a5");
  }
  // The step wheel: seven positions on frames 1 to 7; frame 8 is passed through and is no target.
  {
    const rt::SymbolDef& d = def("Symbol112_799");
    ASSERT_EQ(d.frameCount, 8);
    for (int f = 1; f <= 8; ++f) EXPECT_TRUE(d.stopsAt(f)) << f;
    for (int f = 1; f <= 7; ++f) EXPECT_EQ(d.labelAt(f), "a" + std::to_string(f));
    std::set<std::string> targets(kFourWheelCode.begin(), kFourWheelCode.end());
    targets.insert(kThreeWheelCode.begin(), kThreeWheelCode.end());
    EXPECT_FALSE(targets.count(std::string(d.labelAt(8)))) << "the pass-through frame shows a target";
  }
}

TEST_F(PuzzleArt, EachClueShowsWhatItsLockShowsForTheSolution) {
  // What a position shows: the number on a counter or step wheel, the picture on a turning
  // wheel, the way a direction dial's arrow points.
  auto numberAt = [](std::string_view cls, const std::string& label) {
    auto t = textsOf(*at(cls, label));
    return t.size() == 1 ? t[0].what : "(" + std::to_string(t.size()) + " numbers)";
  };
  auto pictureAt = [](std::string_view cls, const std::string& label) {
    auto p = picturesOf(*at(cls, label), "room/puzzles/sym_");
    return p.size() == 1 ? p[0].what : "(" + std::to_string(p.size()) + " pictures)";
  };
  auto arrowAt = [](const std::string& label) {
    auto p = picturesOf(*at("Symbol80_602", label), "room/puzzles/dirdial_arrow");
    return p.size() == 1 ? turned(p[0].rotation) : -1;
  };
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(numberAt("Symbol66copy10_530", "a" + std::to_string(n)), std::to_string(n));
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(numberAt("Symbol112_799", "a" + std::to_string(n)), std::to_string(n));
  std::set<std::string> pictures;
  for (int n = 1; n <= 5; ++n) pictures.insert(pictureAt("Symbol141copy_626", "a" + std::to_string(n)));
  EXPECT_EQ(pictures.size(), 5u) << "the five positions show five different pictures";
  std::set<int> ways;
  for (int n = 1; n <= 4; ++n) ways.insert(arrowAt("a" + std::to_string(n)));
  EXPECT_EQ(ways, (std::set<int>{0, 90, 180, 270}));

  {  // Clue 1: the four numbers, left to right.
    std::vector<std::string> shown, wanted;
    for (const Seen& s : textsOf(*at("Symbol26_512", "end"))) shown.push_back(s.what);
    for (const std::string& a : kCounterCode) wanted.push_back(numberAt("Symbol66copy10_530", a));
    EXPECT_EQ(shown, wanted) << "Clue 1";
    EXPECT_TRUE(textsOf(*at("Symbol26_512", "")).empty()) << "the numbers show before the sheet is laid in";
  }
  {  // Clue 2: four arrows, left to right.
    std::vector<int> shown, wanted;
    for (const Seen& s : picturesOf(*at("Symbol79_591", "end"), "room/puzzles/clue2_arrow")) shown.push_back(turned(s.rotation));
    for (const std::string& a : kDirectionCode) wanted.push_back(arrowAt(a));
    EXPECT_EQ(shown, wanted) << "Clue 2";
  }
  {  // The scroll: three Roman numerals, left to right.
    const std::map<std::string, std::string> roman = {{"I", "1"}, {"II", "2"}, {"III", "3"}, {"IV", "4"},
                                                      {"V", "5"}, {"VI", "6"}, {"VII", "7"}};
    std::vector<std::string> shown, wanted;
    for (const Seen& s : textsOf(*at("Symbol21_770", "end")))
      shown.push_back(roman.count(s.what) ? roman.at(s.what) : s.what);
    for (const std::string& a : kThreeWheelCode) wanted.push_back(numberAt("Symbol112_799", a));
    EXPECT_EQ(shown, wanted) << "the scroll";
  }
  {  // The complete colour paper: five pictures round a clock face, read clockwise from the
     // top where its hand points; read left to right they give a wrong code.
    auto seen = picturesOf(*at("Symbol98_615", "2"), "room/puzzles/sym_");
    ASSERT_EQ(seen.size(), 5u);
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Seen& s : seen) x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    auto clockwise = seen;
    auto angle = [&](const Seen& s) { return std::fmod(std::atan2(s.x - cx, cy - s.y) + 2 * std::numbers::pi, 2 * std::numbers::pi); };
    std::sort(clockwise.begin(), clockwise.end(), [&](const Seen& a, const Seen& b) { return angle(a) < angle(b); });
    std::vector<std::string> careful, careless, wanted;
    for (const Seen& s : clockwise) careful.push_back(s.what);
    for (const Seen& s : seen) careless.push_back(s.what);
    for (const std::string& a : kFiveWheelCode) wanted.push_back(pictureAt("Symbol141copy_626", a));
    EXPECT_EQ(careful, wanted) << "the colour paper";
    EXPECT_NE(careless, wanted) << "read left to right, the colour paper gives the code away";
    EXPECT_TRUE(picturesOf(*at("Symbol98_615", ""), "room/puzzles/sym_").empty()) << "the clue shows before the paper is whole";
  }
  {  // The wall clock: its three hands point at the panel's buttons 2, 3 and 5 on its six-hour face.
    auto room = at(kRoom, "f2");
    rt::Node* clock = room->find("panelClock");
    ASSERT_TRUE(clock);
    std::set<int> hands;
    for (const Seen& s : picturesOf(*clock, "room/puzzles/clock_")) hands.insert(turned(s.rotation) / 60);
    EXPECT_EQ(hands, (std::set<int>{2, 3, 5}));
  }
}

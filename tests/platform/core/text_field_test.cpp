// Editable text fields and the keyboard focus: taps, the restriction and the
// length, the Tab order, clearing, and what the keyboard service hears.
#include <gtest/gtest.h>

#include <sstream>

#include "core/utf8.h"
#include "support/fixture.h"

using rt::EventType;
using rt::Point;

namespace {

// A keyboard that notes what it was told: "show x,y w×h 'text'", "update ...", "hide".
class NotingKeyboard final : public rt::TextInputService {
 public:
  explicit NotingKeyboard(std::vector<std::string>& log) : log_(log) {}
  void show(const rt::TextInputField& f) override { log_.push_back("show " + describe(f)); }
  void update(const rt::TextInputField& f) override { log_.push_back("update " + describe(f)); }
  void hide() override { log_.push_back("hide"); }

 private:
  static std::string describe(const rt::TextInputField& f) {
    std::ostringstream o;
    o << f.x << ',' << f.y << ' ' << f.width << 'x' << f.height << " '" << f.text << "'";
    return o.str();
  }
  std::vector<std::string>& log_;
};

// A code box as the art draws one: three one-line fields on a clip, 60 wide and
// 40 high (size 32), at x = 10, 110, 210 of a box placed at (100, 50).
struct CodeBox : ::testing::Test {
  rt::Runtime rt;
  std::vector<std::string> log;       // events on the fields and the box
  std::vector<std::string> keyboard;  // what the keyboard heard
  rt::Clip* box = nullptr;

  void SetUp() override {
    rt.services().textInput = std::make_unique<NotingKeyboard>(keyboard);
    rt::SymbolBuilder b("Box");
    b.frames(2).shape({0, 0, 300, 60}, 0xFF806040, "bg", 1, 2);
    for (int i = 1; i <= 3; ++i) b.layer().text({.width = 60, .size = 32}, "txt" + std::to_string(i), 1, 1).at(1, {.x = 10.0 + 100 * (i - 1)});
    rt.library().addSymbol(b.build());
    auto clip = rt.create("Box");
    clip->stop();
    clip->setPosition(100, 50);
    box = &rt.attach(rt.stage(), clip);
    box->on(EventType::Tap, {this, "box"}, [this](rt::Event&) { log.push_back("box tap"); });
    for (int i = 1; i <= 3; ++i) {
      std::string name = "txt" + std::to_string(i);
      rt::Node& n = *field(i);
      n.on(EventType::FocusIn, {this, "in"}, [this, name](rt::Event& e) {
        EXPECT_EQ(e.target->name(), name);
        log.push_back(name + " in");
      });
      n.on(EventType::TextChanged, {this, "changed"}, [this, name](rt::Event&) {
        log.push_back(name + " '" + text(name) + "'");
      });
    }
  }
  rt::Node* field(int i) const { return box->child("txt" + std::to_string(i)); }
  rt::TextContent& text(int i) const { return *rt::textFieldOf(field(i)); }
  std::string text(const std::string& name) const { return rt::textFieldOf(box->child(name))->text(); }
  void digits(int i) {
    text(i).setEditable(true);
    text(i).setRestriction("0-9");
    text(i).setMaxChars(1);
    text(i).setTabIndex(i);
  }
  Point centre(int i) const {
    rt::Rect r = field(i)->stageBounds();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  void tap(Point p) {
    rt.touchDown(p);
    rt.turn(rt.now());
    rt.touchUp(p);
    rt.turn(rt.now());
  }
  void type(const std::string& s) {
    rt.textInput(s);
    rt.turn(rt.now());
  }
  void key(rt::Key k) {
    rt.keyDown(k);
    rt.turn(rt.now());
  }
  void takeLogs() {
    log.clear();
    keyboard.clear();
  }
};

}  // namespace

TEST_F(CodeBox, ATapFocusesAnEditableFieldAndTypingIsFilteredByItsRulesOneEventAnEdit) {
  // The art's fields are plain text: a tap on one is a tap on its clip.
  tap(centre(1));
  EXPECT_EQ(log, (std::vector<std::string>{"box tap"}));
  EXPECT_EQ(rt.stage().focus(), nullptr);
  type("7");
  EXPECT_EQ(text(1).text(), "");

  for (int i = 1; i <= 3; ++i) digits(i);
  takeLogs();
  tap(centre(1));
  EXPECT_EQ(rt.stage().focus(), field(1));
  EXPECT_TRUE(text(1).hasFocus());
  EXPECT_EQ(log, (std::vector<std::string>{"txt1 in", "box tap"})) << "the focus first, then the tap bubbles";
  EXPECT_EQ(keyboard, (std::vector<std::string>{"show 110,50 60x40 ''"})) << "the field's place on the stage";

  takeLogs();
  type("a");   // not a digit
  type("7");
  type("8");   // one character at most
  type(" ");
  EXPECT_EQ(text(1).text(), "7");
  EXPECT_EQ(log, (std::vector<std::string>{"txt1 '7'"}));
  EXPECT_EQ(keyboard, (std::vector<std::string>{"update 110,50 60x40 '7'"}));

  // Several characters at once (a paste): what fits goes in, as one edit.
  text(2).setMaxChars(2);
  tap(centre(2));
  takeLogs();
  type("4x56");
  EXPECT_EQ(text(2).text(), "45");
  EXPECT_EQ(log, (std::vector<std::string>{"txt2 '45'"}));
}

TEST_F(CodeBox, RestrictionsAndLengthsCountCharacters) {
  struct Case {
    const char* restriction;
    const char* taken;
    const char* refused;
  };
  for (Case c : {Case{"0-9", "0479", "a-/:"},
                 Case{"", "a Z7\xC3\xA9-", "\n\t\x7F"},
                 Case{"^0-9", "az ,", "05"},
                 Case{"a-z\\-", "am-", "A^\\"},
                 Case{"A-Z^QX", "ARZ", "QXa"},
                 Case{"\\^\\\\", "^\\", "a"}}) {
    text(1).setRestriction(c.restriction);
    for (char32_t cp : rt::decodeUtf8(c.taken)) EXPECT_TRUE(text(1).allows(cp)) << c.restriction << " takes " << int(cp);
    for (char32_t cp : rt::decodeUtf8(c.refused)) EXPECT_FALSE(text(1).allows(cp)) << c.restriction << " refuses " << int(cp);
  }

  // The length is in characters, not bytes; broken bytes never enter.
  text(1).setRestriction("");
  text(1).setEditable(true);
  text(1).setMaxChars(2);
  rt.stage().setFocus(field(1));
  type("\xFF\xC3\xA9\xE2\x82\xACx");
  EXPECT_EQ(text(1).text(), "\xC3\xA9\xE2\x82\xAC");
  key(rt::Key::Backspace);
  EXPECT_EQ(text(1).text(), "\xC3\xA9");
  key(rt::Key::Backspace);
  takeLogs();
  key(rt::Key::Backspace);  // nothing left to take
  EXPECT_EQ(text(1).text(), "");
  EXPECT_TRUE(log.empty());
}

TEST_F(CodeBox, TabWalksTheTabOrderAndCodeMovesTheFocus) {
  for (int i = 1; i <= 3; ++i) digits(i);
  text(1).setTabIndex(3);  // the order is the indices', not the depth's
  text(3).setTabIndex(1);
  key(rt::Key::Tab);  // from no focus: the first
  key(rt::Key::Tab);
  key(rt::Key::Tab);
  key(rt::Key::Tab);  // round again
  EXPECT_EQ(log, (std::vector<std::string>{"txt3 in", "txt2 in", "txt1 in", "txt3 in"}));

  takeLogs();
  text(2).setTabIndex(-1);      // out of the order
  text(1).setSelectable(false);  // takes no focus
  key(rt::Key::Tab);
  EXPECT_EQ(rt.stage().focus(), field(3)) << "the only one left";
  EXPECT_TRUE(log.empty()) << "it had the focus already";

  // A handler that consumes Tab keeps it from the field.
  rt.stage().on(EventType::KeyDown, {this, "eat"}, [](rt::Event& e) { e.consume(); });
  text(2).setTabIndex(2);
  key(rt::Key::Tab);
  EXPECT_EQ(rt.stage().focus(), field(3));
  rt.stage().off(EventType::KeyDown, {this, "eat"});

  // The code box moves the focus itself after each digit.
  takeLogs();
  field(3)->on(EventType::TextChanged, {this, "on"}, [this](rt::Event&) { rt.stage().setFocus(field(2)); });
  type("7");
  EXPECT_EQ(log, (std::vector<std::string>{"txt3 '7'", "txt2 in"}));
  EXPECT_EQ(keyboard, (std::vector<std::string>{"show 210,50 60x40 ''"}));
}

TEST_F(CodeBox, TheFocusEndsWhenClearedOrWhenItsFieldStopsTakingTyping) {
  for (int i = 1; i <= 3; ++i) digits(i);
  struct Case {
    const char* what;
    std::function<void()> end;
  };
  std::vector<Case> cases = {
      {"cleared by code", [&] { rt.stage().clearFocus(); }},
      {"made non-selectable", [&] { text(1).setSelectable(false); }},
      {"made plain text again", [&] { text(1).setEditable(false); }},
      {"removed with its frame", [&] { box->gotoAndStop(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!field(1)) box->gotoAndStop(1), digits(1);
    text(1).setSelectable(true);
    text(1).setEditable(true);
    tap(centre(1));
    ASSERT_EQ(rt.stage().focus(), field(1));
    takeLogs();
    c.end();
    rt.turn(rt.now());  // the end of a turn settles the focus
    EXPECT_EQ(rt.stage().focus(), nullptr);
    EXPECT_EQ(keyboard, (std::vector<std::string>{"hide"})) << "the keyboard closes once";
    type("5");
    EXPECT_TRUE(log.empty()) << "typing reaches nothing";
    if (field(1)) {
      EXPECT_FALSE(text(1).hasFocus()) << "no caret";
    }
  }

  // A field that is not selectable passes its tap on, as plain text does.
  box->gotoAndStop(1);
  digits(1);
  text(1).setSelectable(false);
  takeLogs();
  tap(centre(1));
  EXPECT_EQ(log, (std::vector<std::string>{"box tap"}));
  EXPECT_EQ(rt.stage().focus(), nullptr);
  EXPECT_FALSE(rt.stage().setFocus(field(1))) << "nor can code give it the focus";
  EXPECT_FALSE(rt.stage().setFocus(box)) << "nor any node that is no field";
}

TEST_F(CodeBox, TheKeyboardFollowsItsField) {
  digits(1);
  field(1)->on(EventType::FocusIn, {this, "clear"}, [this](rt::Event&) { text(1).setText(""); });
  text(1).setText("3");
  tap(centre(1));
  EXPECT_EQ(keyboard, (std::vector<std::string>{"show 110,50 60x40 '3'", "update 110,50 60x40 ''"}))
      << "the focus-in handler cleared it within the turn";
  takeLogs();
  tap(centre(1));  // the field has the focus: the keyboard is asked for again, no FocusIn
  EXPECT_EQ(keyboard, (std::vector<std::string>{"show 110,50 60x40 ''"}));
  EXPECT_EQ(log, (std::vector<std::string>{"box tap"}));
  takeLogs();
  box->setPosition(0, 0);  // laid out anew (a resize)
  rt.turn(rt.now());
  rt.turn(rt.now());
  EXPECT_EQ(keyboard, (std::vector<std::string>{"update 10,0 60x40 ''"})) << "once, when it moved";
}

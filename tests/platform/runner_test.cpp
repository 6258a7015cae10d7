// The headless runner: the script format, its refusals, and what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "automation/node_path.h"
#include "headless/runner.h"
#include "headless/screenshot.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {
// Checks the headless runner from script text to the files it leaves. The Script tests stop at
// parsing and look at the commands or at the refusal's message. The Runner tests build a small
// node tree in a runtime, run a script over it, then read what the listeners logged and the JSON
// written to a folder of the test's own. Refusals travel as rt::ScriptError and are compared as
// text, since the source name and line number at their front are part of what is checked. The last
// test leaves scripts aside and calls the path lookup on trees directly.
std::vector<rt::ScriptCommand> parse(const std::string& text) {
  std::istringstream in(text);
  return rt::parseScript(in, "play.txt");
}
// Turns a refusal into its message so that tables of cases can compare text. A script that parses
// gives an empty string, in which no expected fragment is found, so a refusal that fails to come
// shows up as a failure.
std::string parseError(const std::string& text) {
  try {
    parse(text);
  } catch (const rt::ScriptError& e) {
    return e.what();
  }
  return "";
}
// Clears what an earlier run left and returns the path without creating the folder. The process id
// keeps two test processes apart, but within one process the same name gives the same folder, and
// a second call would empty it.
fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("er-runner-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}
// A missing or malformed file makes parse throw, so a test fails here and not on a null value
// further on.
nlohmann::json readJson(const fs::path& p) {
  std::ifstream f(p);
  return nlohmann::json::parse(f);
}
}  // namespace

TEST(Script, ParsesEveryCommandWithCommentsAndBlankLines) {
  auto s = parse(
      "# a recorded game\n"
      "wait 100\n\n"
      "tap 10 20   # a stage point\n"
      "tap @gameAll.games.mc1\n"
      "down 1 2\nmove 3 4\nup 5 6\n"
      "drag @a.b @c.** 250\n"
      "key back\nfocus lost\nfocus gained\nresize 1024 768\n"
      "shot start\nstate s1\ntree t1\n");
  // ASSERT, because the lines below index up to s[10]; a short result must end the test before
  // they read past the vector.
  ASSERT_EQ(s.size(), 14u);
  EXPECT_EQ(s[0].ms, 100);
  EXPECT_EQ(s[1].line, 4);
  EXPECT_EQ(s[2].path, "gameAll.games.mc1");
  // The drag is the seventh command. Its two ends are kept apart in path and path2, both without
  // the @, and its duration goes in ms.
  EXPECT_EQ(s[6].path2, "c.**");
  EXPECT_EQ(s[6].ms, 250);
  EXPECT_EQ(s[8].name, "lost");
  // A resize reuses the coordinate fields: the width arrives in x.
  EXPECT_EQ(s[10].x, 1024);
}

TEST(Script, RefusesBadLinesWithTheLineNumber) {
  struct Case { const char* script; const char* message; };
  // The first case has a good line in front, so its number must be 2. In "tap 10" a single
  // argument is taken for a path and refused for lacking the @. 1e400 is too large for a double
  // and must be refused, not passed on as infinity.
  for (Case c : {
           Case{"wait 10\njump 1 2\n", "play.txt:2: unknown command \"jump\""},
           Case{"wait ten\n", "play.txt:1: not a number: \"ten\""},
           Case{"wait -5\n", "play.txt:1: must not be negative"},
           Case{"tap 10\n", "play.txt:1: expected a node path"},
           Case{"tap 1 2 3\n", "play.txt:1: expected: tap X Y or tap @PATH"},
           Case{"key home\n", "play.txt:1: unknown key \"home\""},
           Case{"focus maybe\n", "play.txt:1: expected focus lost or focus gained"},
           Case{"resize 0 480\n", "play.txt:1: a stage size"},
           Case{"shot ../../etc/x\n", "play.txt:1: a name may hold"},
           Case{"drag @a\n", "play.txt:1: expected: drag @FROM @TO [MS]"},
           Case{"wait 1e400\n", "play.txt:1: not a number"},
       }) {
    std::string err = parseError(c.script);
    // Looks for a fragment, which leaves the rest of the message free to change.
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " gave: " << err;
  }
}

TEST(Runner, TapsByPathAndWritesStateAndTree) {
  rt::Runtime rt;
  auto root = std::make_shared<rt::Node>("root");
  rt.stage().addChild(root);
  auto& panel = root->addChild(std::make_shared<rt::Node>("panel"));
  auto& hidden = panel.addChild(fixture::box("btn", 0, 0, 10, 10));
  // The hidden box comes first under the panel, so a lookup that took the first name match would
  // stop at it. It still counts as a child, which is why the visible button is children[1] in the
  // tree file.
  hidden.setVisible(false);
  auto& btn = panel.addChild(fixture::box("btn", 100, 100, 40, 20));
  int taps = 0;
  rt::Point at;
  btn.on(rt::EventType::Tap, {nullptr, "t"}, [&](rt::Event& e) { ++taps; at = e.stage; });

  fs::path out = freshDir("state");
  rt::RunnerHooks hooks;
  hooks.gameState = [] { return nlohmann::json{{"screen", "start"}}; };
  hooks.takeSounds = [] { return nlohmann::json::array({{{"id", "bg"}, {"volume", 0.4}}}); };
  // Paths start below root, so the script says @panel.btn. The tree file starts one level higher,
  // at the stage, and there root is the first child.
  hooks.pathBase = [&] { return root.get(); };
  rt::Runner runner(rt, out, hooks);
  // The first tap names the full path and the second finds the same button through **. Neither
  // takes game time, so the single wait brings the recorded time to exactly 65000.
  runner.run(parse("tap @panel.btn\ntap @**.btn\nwait 65000\nstate s\ntree t\n"), "play.txt");

  EXPECT_EQ(taps, 2);  // the hidden twin is skipped
  // A tap by path lands on the centre of the node's bounds: 100 + 40 / 2 = 120 across and 100 + 20
  // / 2 = 110 down.
  EXPECT_DOUBLE_EQ(at.x, 120);
  EXPECT_DOUBLE_EQ(at.y, 110);
  auto state = readJson(out / "s.json");
  EXPECT_EQ(state["screen"], "start");
  // The gameState hook gave only "screen". On a non-const json object, [] adds an absent key as
  // null, so this passes whether the key is missing or written as null.
  EXPECT_TRUE(state["view"].is_null());
  EXPECT_TRUE(state["store"].is_null());
  EXPECT_EQ(state["sounds"][0]["id"], "bg");
  EXPECT_EQ(state["time"], 65000);
  auto tree = readJson(out / "t.json");
  EXPECT_EQ(tree["children"][0]["name"], "root");
  // Walks stage, root, panel, then the second btn; bounds are listed as x, y, width, height.
  EXPECT_EQ(tree["children"][0]["children"][0]["children"][1]["bounds"], nlohmann::json({100, 100, 40, 20}));
  fs::remove_all(out);
}

TEST(Runner, APathThatDoesNotResolveStopsTheRun) {
  rt::Runtime rt;
  rt::Runner runner(rt, freshDir("bad"), {});
  try {
    runner.run(parse("wait 5\ntap @nowhere.at.all\n"), "play.txt");
    // Reached only when run returns normally; FAIL then records the failure and leaves the test.
    FAIL() << "expected a refusal";
  } catch (const rt::ScriptError& e) {
    EXPECT_STREQ(e.what(), "play.txt:2: no visible node at @nowhere.at.all");
  }
}

TEST(Script, ParsesTheCommandsForFieldsHoldsAndSettling) {
  // C++ takes its own escapes first, so the parser sees 4\x20\\\x23 and turns it into 4, a space,
  // a backslash and #. A bare space would start another word, and a bare # a comment.
  auto s = parse(
      "type @box.txt1 7\n"
      "text 4\\x20\\\\\\x23\n"
      "key tab\nkey backspace\n"
      "hold @bar.up 500\n"
      "down @bar.up\nup @bar.up\n"
      "settle\nsettle 250\n");
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0].kind, rt::ScriptCommand::Kind::Type);
  EXPECT_EQ(s[0].path, "box.txt1");
  EXPECT_EQ(s[0].text, "7");
  EXPECT_EQ(s[1].text, "4 \\#") << "escapes for what a script line cannot hold";
  EXPECT_EQ(s[2].name, "tab");
  EXPECT_EQ(s[3].name, "backspace");
  EXPECT_EQ(s[4].kind, rt::ScriptCommand::Kind::Hold);
  EXPECT_EQ(s[4].ms, 500);
  EXPECT_EQ(s[5].path, "bar.up");
  EXPECT_EQ(s[6].kind, rt::ScriptCommand::Kind::Up);
  // A bare settle takes the default limit; a number after it replaces that limit, as in the next
  // command.
  EXPECT_EQ(s[7].ms, rt::kSettleMs);
  EXPECT_EQ(s[8].ms, 250);

  struct Case { const char* script; const char* message; };
  // \xC3 is a well-formed escape but opens a two-byte UTF-8 sequence that never ends, so the check
  // has to look at the decoded bytes. "down 1" has one argument, too few for a point, and is
  // judged as a path.
  for (Case c : {
           Case{"type @box.txt1\n", "play.txt:1: expected: type @PATH TEXT"},
           Case{"type box.txt1 7\n", "play.txt:1: expected a node path"},
           Case{"type @box.txt1 7 8\n", "play.txt:1: expected: type @PATH TEXT (TEXT is one word)"},
           Case{"text a\\q\n", "play.txt:1: in a text, a backslash starts"},
           Case{"text \\xC3\n", "play.txt:1: the text is not UTF-8"},
           Case{"hold @a\n", "play.txt:1: expected: hold @PATH MS"},
           Case{"hold @a -1\n", "play.txt:1: must not be negative"},
           Case{"settle soon\n", "play.txt:1: not a number"},
           Case{"key enter\n", "play.txt:1: unknown key \"enter\" (known: back, tab, backspace)"},
           Case{"down 1\n", "play.txt:1: expected a node path"},
       }) {
    std::string err = parseError(c.script);
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " gave: " << err;
  }
}

namespace {

// A root with a code field (two digits), a plain label and a button, as the
// runner's @PATHs see them.
struct RunnerWorld {
  rt::Runtime rt;
  std::shared_ptr<rt::Node> root = std::make_shared<rt::Node>("root");
  // Borrowed pointers: the tree under root owns both nodes, so they hold while the nodes stay
  // attached.
  rt::Node* code = nullptr;
  rt::Node* btn = nullptr;
  // Listeners append in the order events arrive, so comparing the whole list checks order as well
  // as content.
  std::vector<std::string> log;
  fs::path out;

  // Builds the nodes that scripts reach as @code.txt1, @code.label and @btn. The listeners capture
  // this and the field's raw pointer, so a world has to stay where it was built.
  explicit RunnerWorld(const std::string& name) : out(freshDir(name)) {
    rt.stage().addChild(root);
    code = &root->addChild(std::make_shared<rt::Node>("code"));
    code->setPosition(100, 100);
    auto field = [&](const std::string& n, double x) -> rt::Node& {
      auto node = std::make_shared<rt::Node>(n);
      node->setContent(std::make_unique<rt::UndrawnText>(rt::TextSpec{.width = 60, .size = 32}));
      node->setInteractive(false);  // as the art's fields are
      node->setX(x);
      return code->addChild(node);
    };
    rt::Node& txt1 = field("txt1", 0);
    // Has the same content as txt1 but is never made editable, so that a script typing into it can
    // be refused.
    field("label", 100);
    auto* t = rt::textFieldOf(&txt1);
    t->setEditable(true);
    // With the limit of two below, typing 7a8 leaves 78: the a is refused and the digits fit.
    t->setRestriction("0-9");
    t->setMaxChars(2);
    txt1.on(rt::EventType::TextChanged, {this, "changed"}, [this, t](rt::Event&) { log.push_back("changed " + t->text()); });
    txt1.on(rt::EventType::FocusIn, {this, "in"}, [this](rt::Event&) { log.push_back("focus in"); });
    btn = &root->addChild(fixture::box("btn", 400, 100, 40, 40));
    btn->on(rt::EventType::Press, {this, "press"}, [this](rt::Event& e) { note("press", e.stage); });
    btn->on(rt::EventType::Release, {this, "release"}, [this](rt::Event& e) { note("release", e.stage); });
  }
  ~RunnerWorld() { fs::remove_all(out); }
  // Stamps an event with the runtime's clock and its stage point. Both are cut to whole numbers so
  // that entries such as "press 100 at 420,120" compare exactly.
  void note(const std::string& what, rt::Point p) {
    log.push_back(what + " " + std::to_string(static_cast<int>(rt.now())) + " at " + std::to_string(static_cast<int>(p.x)) +
                  "," + std::to_string(static_cast<int>(p.y)));
  }
  rt::RunnerHooks hooks() {
    rt::RunnerHooks h;
    h.pathBase = [this] { return root.get(); };
    return h;
  }
  // Returns the refusal's message, or an empty string when the script ran to its end. Parsing
  // happens inside the try, so a bad script and a failed command come back the same way. Each call
  // makes a new Runner over the same runtime: the clock, focus and field text carry over from
  // script to script, while line numbers start again at 1.
  std::string run(const std::string& script, rt::RunnerHooks h) {
    try {
      rt::Runner(rt, out, std::move(h)).run(parse(script), "play.txt");
    } catch (const rt::ScriptError& e) {
      return e.what();
    }
    return "";
  }
  std::string run(const std::string& script) { return run(script, hooks()); }
};

}  // namespace

TEST(Runner, TypesIntoAFieldAsAPlayerWouldAndShowsItInStateAndTree) {
  RunnerWorld w("type");
  // The files are written in mid-script and so show 78, while the field ends at 79. Backspace
  // leaves 7, the first 9 makes 79, the escaped space is no digit, and the last 9 would be a third
  // character.
  ASSERT_EQ(w.run("type @code.txt1 7a8\nstate s\ntree t\nkey backspace\ntext 9\\x209\n"), "");
  EXPECT_EQ(w.log, (std::vector<std::string>{"focus in", "changed 7", "changed 78", "changed 7", "changed 79"}))
      << "one event an accepted character; the refused one sends none";
  auto state = readJson(w.out / "s.json");
  EXPECT_EQ(state["textFocus"], "code.txt1");
  auto tree = readJson(w.out / "t.json");
  const auto& fields = tree["children"][0]["children"][0]["children"];
  EXPECT_EQ(fields[0]["text"], "78");
  EXPECT_EQ(fields[0]["editable"], true);
  EXPECT_EQ(fields[0]["focus"], true);
  EXPECT_EQ(fields[1]["editable"], false);
  EXPECT_FALSE(tree["children"][0]["children"][1].contains("text")) << "only text fields say so";

  EXPECT_EQ(w.run("wait 10\ntype @code.label 5\n"), "play.txt:2: @code.label is not an editable text field");
  EXPECT_EQ(w.run("type @code.nothing 5\n"), "play.txt:1: no visible node at @code.nothing");
  rt::textFieldOf(w.code->child("txt1"))->setSelectable(false);
  w.rt.turn(w.rt.now());
  EXPECT_EQ(w.run("type @code.txt1 5\nstate s2\n"), "") << "a field that takes no focus: the typing goes nowhere";
  // The null focus is what shows that the typing had no target: the field already held its two
  // characters, so its unchanged text would look the same either way.
  EXPECT_TRUE(readJson(w.out / "s2.json")["textFocus"].is_null());
  EXPECT_EQ(rt::textFieldOf(w.code->child("txt1"))->text(), "79");
}

TEST(Runner, HoldsAndRawTouchesAtANodesCentre) {
  RunnerWorld w("hold");
  int ticks = 0;
  w.rt.onFrame({&ticks, "tick"}, [&] { ++ticks; });
  // The clock stands at 100 at the first press, and hold adds its own 500 before the release at
  // 600. down and up take no time, so the second pair is 50 apart. The centre is 400 + 20 by 100 +
  // 20.
  ASSERT_EQ(w.run("wait 100\nhold @btn 500\ndown @btn\nwait 50\nup @btn\n"), "");
  EXPECT_EQ(w.log, (std::vector<std::string>{"press 100 at 420,120", "release 600 at 420,120", "press 600 at 420,120",
                                             "release 650 at 420,120"}));
  // A loose lower bound that does not fix the frame rate: 15 ticks in 650 ms is about one every 43
  // ms.
  EXPECT_GE(ticks, 15) << "frame ticks run while it is held";
}

TEST(Runner, SettlesWhenNothingRunsAndSaysWhatStillDoes) {
  RunnerWorld w("settle");
  auto& lib = w.rt.library();
  // Stops on its last frame, so it comes to rest by itself and settle can wait for it.
  lib.addSymbol(rt::SymbolBuilder("Door").frames(12).stopAt(12).build());
  lib.addSymbol(rt::SymbolBuilder("Twinkle").frames(30).build());  // loops for ever, plain art
  auto door = w.rt.create("Door");
  door->setName("door");
  w.rt.attach(*w.code, door);
  auto twinkle = w.rt.create("Twinkle");
  twinkle->setName("twinkle");
  w.rt.attach(*w.root, twinkle);
  w.rt.tweens().to(*w.btn, 0.2, rt::TweenTo{.x = 300});
  // Tied to a node, this delay counts as something still to come, so settle has to last until it
  // fires.
  w.rt.timers().setTimeout(700, [] {}, w.btn->weak_from_this());
  w.rt.timers().setTimeout(5000, [] {});  // nobody's: not waited for
  ASSERT_EQ(w.run("settle\nstate s\n"), "");
  // The window of 700 to 720 shows both sides: the tied delay was waited for, while the endless
  // clip and the 5000 ms timer held nothing up.
  double settledAt = readJson(w.out / "s.json")["time"];
  EXPECT_GE(settledAt, 700) << "the delay fired";
  EXPECT_LT(settledAt, 720);
  EXPECT_FALSE(door->isPlaying());
  EXPECT_EQ(w.btn->x(), 300);

  // A clip that never stops: the run stops, naming it.
  w.rt.library().addSymbol(rt::SymbolBuilder("Spinner").frames(8).build());
  // The binding is what sets this clip apart from Twinkle. Both loop without end, but a clip with
  // a behaviour counts as running.
  w.rt.behaviours().bind<rt::Behaviour>("Spinner");  // code would stop it, and does not
  auto spinner = w.rt.create("Spinner");
  spinner->setName("spinner");
  w.rt.attach(*w.code, spinner);
  std::string err = w.run("wait 5\nsettle 300\n");
  // rfind from position 0 tests for a prefix, so the frame number that follows is left open.
  EXPECT_EQ(err.rfind("play.txt:2: the game did not settle within 300 ms; still running: clip code.spinner playing (frame ", 0), 0u)
      << err;
  spinner->setVisible(false);
  EXPECT_EQ(w.run("settle 300\n"), "") << "a hidden clip shows nothing still to come";

  // The game's own answer, when it gives one.
  rt::RunnerHooks h = w.hooks();
  // The lock opens 400 ms from now. A settle of 200 gives up halfway there; the next one starts
  // from that point and outlasts the remaining 200.
  double unlockAt = w.rt.now() + 400;
  // An empty list means nothing is running; otherwise the entries are quoted in the message.
  h.stillRunning = [&]() -> std::vector<std::string> {
    if (w.rt.now() < unlockAt) return {"the room's input lock"};
    return {};
  };
  EXPECT_EQ(w.run("settle 200\n", h), "play.txt:1: the game did not settle within 200 ms; still running: the room's input lock");
  EXPECT_EQ(w.run("settle\n", h), "");
  EXPECT_GE(w.rt.now(), unlockAt);
}

// What an attacker's bug report tries: every number and path the format takes
// is bounded, and the refusal comes before anything runs, with its line.
TEST(Script, RefusesWhatNoGameNeedsBeforeAnythingRuns) {
  // One past the limit of 100 for names; the path below is likewise one past 1000, not counting
  // its @.
  const std::string longName(101, 'a');
  const std::string longPath = "@" + std::string(1001, 'a');
  // One level to start with and 64 more make 65, one past the limit.
  std::string deepPath = "@a";
  for (int i = 0; i < 64; ++i) deepPath += ".a";
  struct Case { std::string script; const char* message; };
  for (const Case& c : {
           Case{"wait 1e12\n", "a time is at most 3600000 ms (an hour)"},
           Case{"wait 3600001\n", "a time is at most 3600000 ms"},
           Case{"drag @a @b 1e308\n", "a time is at most"},
           Case{"hold @a 1e9\n", "a time is at most"},
           Case{"settle 1e300\n", "a time is at most"},
           Case{"tap 1e308 0\n", "a position lies within 1000000 of the stage's origin"},
           Case{"move 0 -2e6\n", "a position lies within"},
           Case{"shot " + longName + "\n", "a name is at most 100 characters long"},
           Case{"state " + longName + "\n", "a name is at most 100 characters long"},
           Case{"tap " + longPath + "\n", "a node path is at most 1000 characters long"},
           Case{"tap " + deepPath + "\n", "a node path has at most 64 levels"},
           Case{"tap @gameAll.\n", "\"@gameAll.\" has an empty level"},
           Case{"tap @.gameAll\n", "\"@.gameAll\" has an empty level"},
           Case{"drag @a @a..b\n", "\"@a..b\" has an empty level"},
           Case{"tap @gameAll.mc*\n", "in \"@gameAll.mc*\", * stands for a whole name"},
           Case{"text " + std::string(1001, 'x') + "\n", "a text is at most 1000 bytes long"},
       }) {
    // The line after a good one: the check reads the whole script first.
    std::string err = parseError("wait 1\n" + c.script);
    EXPECT_EQ(err.rfind(std::string("play.txt:2: ") + c.message, 0), 0u) << c.script.substr(0, 40) << " gave: " << err;
    // Some of these words run past 1000 characters, so quoting them whole would break this bound.
    EXPECT_LT(err.size(), 200u) << "the message quotes a long word in part";
  }
  // The limits themselves are accepted: a full hour, both ends of the position range and a name of
  // 100 characters. Wildcards that fill a whole level may be mixed and repeated.
  auto s = parse("wait 3600000\ntap -1000000 1000000\nshot " + std::string(100, 'a') + "\ntap @**.**.*.a\n");
  EXPECT_EQ(s[0].ms, 3600000);
  EXPECT_EQ(s[1].x, -1000000);
  EXPECT_EQ(s[3].path, "**.**.*.a");
}

TEST(Runner, AShotThatCannotBeWrittenStopsAtItsLine) {
  RunnerWorld w("shotfail");
  // Also creates the output folder, which freshDir leaves absent. A folder of that name makes
  // opening the file fail whatever the user's permissions are.
  fs::create_directories(w.out / "blocked.png");  // a folder where the picture would go
  rt::RunnerHooks h = w.hooks();
  // The picture is written by the hook, so its failure starts outside the runner and has to come
  // back as a ScriptError with the script's line in front.
  h.shot = [&w](const fs::path& p) { rt::writeStagePng(w.rt.stage(), p); };
  std::string err = w.run("wait 1\nshot blocked\n", h);
  EXPECT_EQ(err.rfind("play.txt:2: ", 0), 0u) << err;
  EXPECT_NE(err.find("blocked.png: cannot write the file"), std::string::npos) << err;
}

// Paths are matched in one walk of the tree, whatever the pattern: a run of
// levels given many times, or many runs with names between, once took time
// exponential in the pattern (and 150,000 of them overflowed the stack).
TEST(NodePath, MatchesInOneWalkInDepthOrderWithoutEmptyLevels) {
  auto root = std::make_shared<rt::Node>("root");
  rt::Node* at = root.get();
  // Each step moves at to the child just added, giving a chain 200 deep with "end" at the bottom.
  for (int i = 0; i < 200; ++i) at = &at->addChild(std::make_shared<rt::Node>("a"));
  at->addChild(std::make_shared<rt::Node>("end"));
  std::string many;
  for (int i = 0; i < 150000; ++i) many += "**.";
  EXPECT_NE(rt::findByPath(*root, many + "end"), nullptr);
  std::string runs;
  // Each pair needs one more a, and 40 can be picked from 200 in an enormous number of ways. The
  // name that is not there would make a backtracking matcher try them all before giving up.
  for (int i = 0; i < 40; ++i) runs += "**.a.";
  EXPECT_EQ(rt::findByPath(*root, runs + "missing"), nullptr);
  EXPECT_NE(rt::findByPath(*root, runs + "**.end"), nullptr);
  EXPECT_EQ(rt::findByPath(*root, "a."), nullptr) << "a trailing dot is an empty level, not the path without it";
  EXPECT_EQ(rt::findByPath(*root, ".a"), nullptr);
  EXPECT_EQ(rt::findByPath(*root, "a..a"), nullptr);

  // The first match in depth order: x.b comes before the b after x.
  auto tree = std::make_shared<rt::Node>("root");
  rt::Node& x = tree->addChild(std::make_shared<rt::Node>("x"));
  rt::Node& deep = x.addChild(std::make_shared<rt::Node>("b"));
  tree->addChild(std::make_shared<rt::Node>("b"));
  EXPECT_EQ(rt::findByPath(*tree, "**.b"), &deep);
  deep.setVisible(false);
  EXPECT_EQ(rt::findByPath(*tree, "**.b"), tree->childAt(1)) << "hidden nodes never match";
  // Needs two visible levels. The child of x is hidden by now and the other b has no children, so
  // nothing fits.
  EXPECT_EQ(rt::findByPath(*tree, "*.*"), nullptr);
  EXPECT_EQ(rt::findByPath(*tree, "x"), &x);
}

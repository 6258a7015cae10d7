// The headless runner: the script format, its refusals, and what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "headless/runner.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {
std::vector<rt::ScriptCommand> parse(const std::string& text) {
  std::istringstream in(text);
  return rt::parseScript(in, "play.txt");
}
std::string parseError(const std::string& text) {
  try {
    parse(text);
  } catch (const rt::ScriptError& e) {
    return e.what();
  }
  return "";
}
fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("er-runner-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}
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
  ASSERT_EQ(s.size(), 14u);
  EXPECT_EQ(s[0].ms, 100);
  EXPECT_EQ(s[1].line, 4);
  EXPECT_EQ(s[2].path, "gameAll.games.mc1");
  EXPECT_EQ(s[6].path2, "c.**");
  EXPECT_EQ(s[6].ms, 250);
  EXPECT_EQ(s[8].name, "lost");
  EXPECT_EQ(s[10].x, 1024);
}

TEST(Script, RefusesBadLinesWithTheLineNumber) {
  struct Case { const char* script; const char* message; };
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
    EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " gave: " << err;
  }
}

TEST(Runner, TapsByPathAndWritesStateAndTree) {
  rt::Runtime rt;
  auto root = std::make_shared<rt::Node>("root");
  rt.stage().addChild(root);
  auto& panel = root->addChild(std::make_shared<rt::Node>("panel"));
  auto& hidden = panel.addChild(fixture::box("btn", 0, 0, 10, 10));
  hidden.setVisible(false);
  auto& btn = panel.addChild(fixture::box("btn", 100, 100, 40, 20));
  int taps = 0;
  rt::Point at;
  btn.on(rt::EventType::Tap, {nullptr, "t"}, [&](rt::Event& e) { ++taps; at = e.stage; });

  fs::path out = freshDir("state");
  rt::RunnerHooks hooks;
  hooks.gameState = [] { return nlohmann::json{{"screen", "start"}}; };
  hooks.takeSounds = [] { return nlohmann::json::array({{{"id", "bg"}, {"volume", 0.4}}}); };
  hooks.pathBase = [&] { return root.get(); };
  rt::Runner runner(rt, out, hooks);
  runner.run(parse("tap @panel.btn\ntap @**.btn\nwait 65000\nstate s\ntree t\n"), "play.txt");

  EXPECT_EQ(taps, 2);  // the hidden twin is skipped
  EXPECT_DOUBLE_EQ(at.x, 120);
  EXPECT_DOUBLE_EQ(at.y, 110);
  auto state = readJson(out / "s.json");
  EXPECT_EQ(state["screen"], "start");
  EXPECT_TRUE(state["view"].is_null());
  EXPECT_TRUE(state["store"].is_null());
  EXPECT_EQ(state["sounds"][0]["id"], "bg");
  EXPECT_EQ(state["time"], 65000);
  auto tree = readJson(out / "t.json");
  EXPECT_EQ(tree["children"][0]["name"], "root");
  EXPECT_EQ(tree["children"][0]["children"][0]["children"][1]["bounds"], nlohmann::json({100, 100, 40, 20}));
  fs::remove_all(out);
}

TEST(Runner, APathThatDoesNotResolveStopsTheRun) {
  rt::Runtime rt;
  rt::Runner runner(rt, freshDir("bad"), {});
  try {
    runner.run(parse("wait 5\ntap @nowhere.at.all\n"), "play.txt");
    FAIL() << "expected a refusal";
  } catch (const rt::ScriptError& e) {
    EXPECT_STREQ(e.what(), "play.txt:2: no visible node at @nowhere.at.all");
  }
}

// The window backend: which addresses open, a recorded game replaying turn for
// turn, and, where a display exists (xvfb-run), the GL renderer against the CPU
// compositor and the loop turning SDL events into the game's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "headless/headless_system.h"
#include "headless/runner.h"
#include "headless/script.h"
#include "services/system.h"

// Checks the window side of the runtime at three depths. Address rules, recordings and exit codes
// need no window; the tests that open one skip themselves when no display variable is set.
// Recording tests drive a live World through LoopDriver and Recorder, parse the script that comes
// out, run it on a second World and compare the two logs. Renderer tests draw a render list on the
// GPU and set the pixels against the compositor's or against a fresh renderer's. Loop tests queue
// SDL events, or act through a WindowControl, and read the result from the recorded script and the
// game's listeners.
TEST(WebAddress, OpensOnlyHttpAndHttpsWithAPlainHost) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://store.invalid/details?id=featured.game", true},
      {"HTTP://Store.Invalid", true},
      {"http://127.0.0.1:8080/admin/?page=counter&id=7", true},
      {"https://[::1]:443/x#top", true},
      {"https://a-b.c/", true},
      {"ftp://store.invalid/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https:store.invalid", false},
      {"https://", false},
      {"https:///path", false},
      {"https://good.invalid@evil.invalid/", false},
      {"https://evil.invalid\\@good.invalid/", false},
      {"https://store.invalid/a b", false},
      {"https://store.invalid/\n--help", false},
      {"https://store.invalid/\x7f", false},
      {"https://st\xc3\xb6re.invalid/", false},
      {"https://-store.invalid/", false},
      {"https://store..invalid/", false},
      {"https://store.invalid:0/", false},
      {"https://store.invalid:99999/", false},
      {"https://store.invalid:/", false},
      {"https://[::1/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::isWebAddress(c.url), c.ok) << c.url;
  // The explicit length keeps the NUL inside the view: 8 characters of scheme, 9 of host, the NUL
  // and the slash make 19. Built from the bare literal, the view would end at the NUL and test a
  // different, well-formed address.
  EXPECT_FALSE(rt::isWebAddress(std::string_view("https://a.invalid\0/", 19)));
}

#ifdef ER_HAVE_NATIVE

#include <SDL.h>

#include "core/graphic.h"
#include "core/node.h"
#include "core/render_tree.h"
#include "gl/gl_renderer.h"
#include "native/loop_driver.h"
#include "native/native_system.h"
#include "native/recorder.h"
#include "native/sdl_text_input.h"
#include "native/sdl_window.h"
#include "native/window_control.h"
#include "native/window_loop.h"
#include "render/compositor.h"
#include "support/pixels.h"
#include "support/worker_page.h"

namespace {

using rt::UserEvent;
using Kind = UserEvent::Kind;

// A small world that notes everything that depends on when turns run: touches
// with where a tweened node stands, delays, intervals, ticks, focus, resizes.
struct World {
  // The same 800x480 is given to each Recorder in the recording tests, and the replaying World
  // starts from it too. Declared first, the runtime is also destroyed last, after the log and this
  // struct's hold on the ball.
  rt::Runtime rt{800, 480};
  std::shared_ptr<rt::Node> ball = std::make_shared<rt::Node>("ball");
  std::vector<std::string> log;

  // The listeners and timers set up here capture this, so a World has to stay where it was built
  // for as long as its runtime runs.
  World() {
    // The live world uses the headless system as well, so the live run and the replay differ only
    // in what drives their clock.
    rt.services().system = std::make_unique<rt::HeadlessSystem>(rt);
    rt.stage().addChild(ball);
    rt::Stage& s = rt.stage();
    // Each entry carries the clock and the ball's x besides the event itself. A turn that ran at
    // another time, or a tween that advanced by other steps, therefore changes the text even when
    // the events come in the same order.
    auto note = [this](const std::string& what) {
      std::ostringstream o;
      // Seventeen significant digits tell any two doubles apart, so equal log lines mean exactly
      // equal clocks and positions, not merely close ones.
      o.precision(17);
      o << rt.now() << ' ' << what << " ball " << ball->x();
      log.push_back(o.str());
    };
    // A press starts work that outlasts its own turn: a tween towards the touched point and a
    // delay of 50 ms. Both show up in later entries, which makes the log sensitive to how time was
    // cut into turns after the press.
    s.on(rt::EventType::TouchBegin, {this, "begin"}, [this, note](rt::Event& e) {
      note("begin " + rt::scriptNumber(e.stage.x) + "," + rt::scriptNumber(e.stage.y));
      rt.tweens().to(*ball, 0.2, rt::TweenTo{e.stage.x, e.stage.y});
      rt.timers().setTimeout(50, [note] { note("delay"); });
    });
    s.on(rt::EventType::TouchMove, {this, "move"}, [note](rt::Event& e) { note("move " + rt::scriptNumber(e.stage.x)); });
    s.on(rt::EventType::TouchEnd, {this, "end"}, [note](rt::Event&) { note("end"); });
    s.on(rt::EventType::Activate, {this, "on"}, [note](rt::Event&) { note("activate"); });
    s.on(rt::EventType::Deactivate, {this, "off"}, [note](rt::Event&) { note("deactivate"); });
    s.on(rt::EventType::Resize, {this, "size"}, [this, note](rt::Event&) {
      note("resize " + std::to_string(rt.stage().stageWidth()));
    });
    // Logging every frame tick makes the number of turns part of the comparison, including those
    // in which no input arrived.
    rt.onFrame({this, "tick"}, [note] { note("tick"); });
    rt.timers().setInterval(70, [note] { note("interval"); });
  }
};

UserEvent at(Kind k, double x, double y) { return {k, {x, y}}; }

std::vector<rt::ScriptCommand> parse(const std::string& text) {
  std::istringstream in(text);
  return rt::parseScript(in, "recording.txt");
}

}  // namespace

TEST(Recording, ReplaysHeadlessTurnForTurn) {
  // The loop's passes come at uneven times, moves far more often than the game takes them.
  World live;
  std::ostringstream script;
  // The note holds a line break followed by "key back", which would be a real command if only the
  // first line of the note were commented out. The key count further down would then be 2.
  rt::Recorder recorder(script, 800, 480, {"settings test.json\nkey back"});
  rt::LoopDriver driver(live.rt, &recorder);
  double t = 0;
  // The step is added to a running total because the driver is given the absolute time of the
  // pass, not the time since the last one. All events of one call belong to the same pass.
  auto pass = [&](double step, std::vector<UserEvent> events = {}) {
    t += step;
    driver.advance(t, events);
  };
  for (int i = 0; i < 10; ++i) pass(7 + i % 5);
  // The quarter in 100.25 makes the script carry a fractional coordinate; were it rounded on the
  // way, the logged touch would differ in the replay.
  pass(13, {at(Kind::Down, 100.25, 200)});
  // The steps go 3, 4, 5, 6 and round again, so sixty moves take 270 ms. At one per 16 ms about 17
  // of them can get through, which is where the upper bound of 20 below comes from.
  for (int i = 0; i < 60; ++i) pass(3 + i % 4, {at(Kind::Move, 100.25 + i, 200 - i)});
  // The last move and the release share a pass but name different points, so the script has to
  // keep both their order and their own coordinates.
  pass(5, {at(Kind::Move, 300, 150), at(Kind::Up, 301, 151)});
  for (int i = 0; i < 20; ++i) pass(11);
  // Losing and regaining the focus within one pass must still give two entries; looking only at
  // the state after the pass would show no change at all.
  pass(1, {{Kind::FocusLost}, {Kind::FocusGained}});
  pass(40);
  UserEvent resize{Kind::Resize};
  resize.w = 1024;
  resize.h = 600;
  pass(9, {resize, at(Kind::Down, 5, 5), at(Kind::Up, 5, 5)});
  // One pass of 300 ms covers at least four of the 70 ms intervals. The replay matches only if
  // that stretch is divided into the same turns as in the live run.
  pass(300);
  pass(17, {{Kind::Back}});  // nobody takes it: the game ends
  ASSERT_TRUE(live.rt.quitRequested());

  World replay;
  auto commands = parse(script.str());
  // The process id in the output folder's name keeps test processes running side by side from
  // writing into each other's files.
  rt::Runner runner(replay.rt, std::filesystem::path(::testing::TempDir()) / ("er-rec-" + std::to_string(::getpid())),
                    {});
  runner.run(commands, "recording.txt");
  EXPECT_TRUE(replay.rt.quitRequested());
  EXPECT_EQ(replay.log, live.log);
  // Two empty logs would also be equal, so this makes sure that the comparison above had something
  // to compare.
  EXPECT_GT(live.log.size(), 60u);

  // The note stayed a comment; moves come at most one per 16 ms.
  int keys = 0, moves = 0;
  // A huge starting value lets the first move pass the spacing check, since there is no earlier
  // move to measure from.
  double sinceMove = 1e9;
  for (const auto& c : commands) {
    if (c.kind == rt::ScriptCommand::Kind::Key) ++keys;
    // Waits add up until the next move, because other commands may stand between two moves: a wait
    // of 5, some command and a wait of 11 count as 16.
    if (c.kind == rt::ScriptCommand::Kind::Wait) sinceMove += c.ms;
    if (c.kind == rt::ScriptCommand::Kind::Move) {
      EXPECT_GE(sinceMove, rt::LoopDriver::kMoveMs) << "line " << c.line;
      sinceMove = 0;
      ++moves;
    }
  }
  // The one key is the Back that ended the game.
  EXPECT_EQ(keys, 1);
  EXPECT_GT(moves, 5);
  EXPECT_LT(moves, 20);
  EXPECT_NE(script.str().find("# escape-room recording, stage 800x480"), std::string::npos);
}

TEST(Recording, AMarkReplaysWhereItWasMadeAndKeepsTheTurns) {
  World live;
  std::ostringstream script;
  rt::Recorder recorder(script, 800, 480, {});
  rt::LoopDriver driver(live.rt, &recorder);
  double t = 0;
  std::vector<double> marked;  // the live clock at each mark
  auto pass = [&](double step, std::vector<UserEvent> events = {}) {
    t += step;
    driver.advance(t, events);
  };
  // A mark is made at the current time without moving it on. The clock is read after the call, so
  // the stored value is the one at which the marked state has to reappear in the replay.
  auto mark = [&](const std::string& name) {
    driver.mark(t, "state " + name);
    marked.push_back(live.rt.now());
  };
  // These passes add 45 ms without an event, so the script has had no event of its own to tie
  // those turns to when the first mark comes.
  for (int i = 0; i < 5; ++i) pass(9);
  mark("first");  // with the loop's turns since the last event still to replay
  pass(13, {at(Kind::Down, 40, 50)});
  mark("pressed");  // in the very pass of an event
  for (int i = 0; i < 12; ++i) pass(7, {at(Kind::Move, 40 + i, 50)});
  pass(30, {at(Kind::Up, 60, 50)});
  for (int i = 0; i < 4; ++i) pass(11);
  mark("later");
  pass(17, {{Kind::Back}});
  ASSERT_TRUE(live.rt.quitRequested());

  World replay;
  const std::filesystem::path out =
      std::filesystem::path(::testing::TempDir()) / ("er-rec-marks-" + std::to_string(::getpid()));
  rt::Runner(replay.rt, out, {}).run(parse(script.str()), "recording.txt");
  EXPECT_EQ(replay.log, live.log) << script.str();
  const char* names[] = {"first", "pressed", "later"};
  // The marks and the names run in parallel, in the order the marks were made.
  for (size_t i = 0; i < marked.size(); ++i) {
    // The file name comes from the mark's text: "state first" in the script makes the runner write
    // first.json into the output folder.
    std::ifstream f(out / (std::string(names[i]) + ".json"));
    ASSERT_TRUE(f) << names[i];
    // The times are compared as exact doubles, so neither the script nor the JSON file may lose a
    // digit of the clock.
    EXPECT_EQ(nlohmann::json::parse(f)["time"].get<double>(), marked[i]) << names[i];
  }
  // Reached only when each file could be opened; a failed ASSERT above returns first and leaves
  // the folder behind for inspection.
  std::filesystem::remove_all(out);
}

TEST(Recording, TypedTextReadsBackAsItWasTyped) {
  // The second text holds what a line-based script could trip over: a space, the # that starts a
  // comment, a backslash and a trailing tab. The third is two characters of two and three UTF-8
  // bytes, which must come back byte for byte.
  for (std::string typed : {std::string("7"), std::string("a b#\\c\t"), std::string("\xC3\xA9\xE2\x82\xAC")}) {
    std::ostringstream script;
    rt::Recorder recorder(script, 800, 480, {});
    UserEvent e{Kind::Text};
    e.text = typed;
    recorder.record(0, true, e);
    auto commands = parse(script.str());
    ASSERT_EQ(commands.size(), 2u) << script.str();  // the wait, then the text
    EXPECT_EQ(commands[1].kind, rt::ScriptCommand::Kind::Text);
    EXPECT_EQ(commands[1].text, typed) << script.str();
  }
}

TEST(NativeSystem, RefusesWhatIsNoWebAddressAndEndsOnce) {
  rt::Runtime runtime;
  rt::NativeSystem sys(runtime);
  EXPECT_FALSE(sys.openUrl("file:///etc/passwd"));
  // The blank would separate an address from what looks like a command line option, so the string
  // is refused as a whole instead of being cut at the blank.
  EXPECT_FALSE(sys.openUrl("https://x.invalid/ --new-window"));
  // The first call settles the exit code. The leave() that follows asks for the end again and must
  // not replace the 3.
  sys.exit(3);
  sys.leave();
  EXPECT_TRUE(runtime.quitRequested());
  EXPECT_EQ(runtime.exitCode(), 3);
}

// ---- with a display ----

namespace {

// Looks only at whether one of the variables is set, not at whether a display answers there; a set
// variable with a dead display makes the tests fail instead of skip.
bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

// SDL unloads the GL driver with the last window, and the leak checker cannot
// name what an unloaded library allocated; held for the whole run, the driver
// stays, and what it keeps is known to be its own.
void holdVideo() {
  // The initialiser runs on the first call only and nothing gives its hold back. SDL counts the
  // users of a subsystem, so closing a test's window later does not shut video down. The GL
  // library is loaded only if video started, and a failure of either is left for the window's own
  // opening to report.
  static const bool held = [] { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0; }();
  (void)held;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would go on. It expands to more than one statement, so it
// belongs at the top level of a test body.
#define REQUIRE_DISPLAY()                                                                                  \
  if (!haveDisplay()) GTEST_SKIP() << "no display: the window tests run under xvfb-run (./test does that)"; \
  holdVideo()

// The size asked for may differ from the size in pixels, so callers take width and height from
// drawableSize before they draw or compare.
rt::WindowOptions small(rt::WindowOptions::Api api = rt::WindowOptions::Api::Auto) {
  rt::WindowOptions o;
  o.title = "escape-room test";
  o.width = 64;
  o.height = 48;
  o.api = api;
  return o;
}

constexpr uint32_t kBackground = 0x203040;

// The canvas starts with the colour that the tests pass to drawFrame, made opaque here because
// kBackground has no alpha bits. Both pictures must start from the same ground or each uncovered
// pixel would differ.
rt::Texture compositorPicture(const rt::RenderList& list, int w, int h) {
  rt::Texture t = pixels::canvas(w, h, 0xFF000000u | kBackground);
  rt::composite(list, t);
  return t;
}

// How far the GL picture is from the compositor's: the largest channel
// difference and where it is.
struct Difference {
  int worst = 0, x = 0, y = 0;
  uint32_t gl = 0, cpu = 0;
};

// Expects tightly packed RGBA rows, top row first, of the texture's own size; a shorter vector
// would be read past its end. Pixels are compared channel by channel, alpha included.
Difference compare(const std::vector<uint8_t>& gl, const rt::Texture& cpu) {
  Difference d;
  for (int y = 0; y < cpu.height; ++y)
    for (int x = 0; x < cpu.width; ++x) {
      // Four bytes a pixel: at a width of 64, the pixel (3, 2) starts at (2 * 64 + 3) * 4 = 524.
      const uint8_t* g = &gl[(static_cast<size_t>(y) * static_cast<size_t>(cpu.width) + static_cast<size_t>(x)) * 4];
      const uint8_t* c = cpu.pixel(x, y);
      for (int i = 0; i < 4; ++i) {
        int diff = std::abs(int{g[i]} - int{c[i]});
        // Being strictly greater, the test keeps the first of several equally bad pixels, and a
        // picture without differences leaves all fields at zero.
        if (diff > d.worst) {
          // The bytes arrive as R, G, B, A and are packed as 0xAARRGGBB, so the two colours of a
          // failure message can be read side by side.
          d = {diff, x, y, uint32_t{g[3]} << 24 | uint32_t{g[0]} << 16 | uint32_t{g[1]} << 8 | g[2],
               pixels::at(cpu, x, y)};
        }
      }
    }
  return d;
}

// Takes the command by value and hands the changed copy back, so quads, fills and group starts can
// all be wrapped in place while a list is written down.
rt::RenderCommand colored(rt::RenderCommand c, const rt::ColorTransform& ct, rt::BlendMode b = rt::BlendMode::Normal) {
  c.color = ct;
  c.blend = b;
  return c;
}

// Opens a group and does not close it: the commands up to the matching endGroup are what glows.
rt::RenderCommand glowing(double blur, int quality, uint32_t color, double strength = 2) {
  rt::RenderCommand c = pixels::beginGroup();
  c.hasGlow = true;
  c.glow.color = color;
  c.glow.blurX = c.glow.blurY = blur;
  c.glow.quality = quality;
  c.glow.strength = strength;
  return c;
}

}  // namespace

TEST(GlRenderer, DrawsWhatTheCompositorDraws) {
  REQUIRE_DISPLAY();
  constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, Y = 0xFFFFFF00, W = 0xFFFFFFFF,
                     H = 0x80FF8000;  // half-transparent orange
  const rt::Texture tex = pixels::texture(3, 2, {R, G, B, Y, H, W});
  // The red and the green half touch inside the atlas. Sampling even slightly beyond a region's
  // edge would mix in the neighbour's colour, which the enlarged quads below make visible.
  const rt::Texture atlas = pixels::texture(4, 1, {R, R, G, G});
  rt::ColorTransform half;
  half.alphaMultiplier = 0.5;
  rt::ColorTransform bright;
  bright.redOffset = 60;
  bright.blueMultiplier = 0.5;
  bright.alphaOffset = -40;
  // Lifts alpha by 128. It is used on a fill whose own alpha is 0, which becomes half visible, so
  // a renderer may not drop a transparent fill before it has applied the transform.
  rt::ColorTransform showHitArea;
  showHitArea.alphaOffset = 128;
  using rt::BlendMode;
  using rt::Matrix;
  using rt::Rect;
  struct Case {
    const char* name;
    rt::RenderList list;
  };
  const Case cases[] = {
      {"placed, turned, mirrored and stretched",
       pixels::list({pixels::quad(tex, Matrix::translation(2, 1)),
                     pixels::quad(tex, Matrix::fromTransform(12, 2, 1, 1, 90)),
                     pixels::quad(tex, Matrix{-1, 0, 0, 1, 22, 3}),
                     pixels::quad(tex, Matrix::fromTransform(3, 10, 5.5, 4.25, 0)),  // edges through pixel centres
                     pixels::quad(tex, Matrix::fromTransform(40, 8, 4, 4, 30))})},
      {"atlas regions keep to themselves",
       pixels::list({pixels::quad(atlas, Matrix::scaling(6, 6), 0, 0, 2, 1),
                     pixels::quad(atlas, Matrix::fromTransform(20, 10, 7, 9, 0), 2, 0, 2, 1)})},
      {"colour transforms and fills",
       pixels::list({colored(pixels::quad(tex, Matrix::fromTransform(0, 0, 8, 8, 0)), rt::ColorTransform::tint(0x00FFCC, 0.75)),
                     colored(pixels::quad(tex, Matrix::fromTransform(26, 0, 8, 8, 0)), half),
                     colored(pixels::quad(tex, Matrix::fromTransform(0, 18, 8, 8, 0)), bright),
                     pixels::fill({30, 20, 20, 20}, 0x8000FF00), pixels::fill({2.5, 36.5, 10, 5}, 0xFFFFFFFF),
                     colored(pixels::fill({40, 30, 10, 10}, 0x00FF0000), showHitArea),
                     pixels::fill({0, 0, 10, 10}, 0xC0FF00FF, Matrix::fromTransform(50, 2, 1, 1, 45))})},
      {"difference over what lies below",
       pixels::list({pixels::fill({0, 0, 32, 48}, 0xFFFFFFFF), pixels::fill({0, 24, 64, 24}, 0xFF804020),
                     colored(pixels::quad(tex, Matrix::fromTransform(10, 10, 10, 10, 0)), {}, BlendMode::Difference),
                     colored(pixels::fill({20, 4, 30, 30}, 0x9040C0FF), {}, BlendMode::Difference)})},
      {"a group drawn by difference",
       pixels::list({pixels::fill({0, 0, 64, 24}, 0xFFFFFFFF), pixels::beginGroup(BlendMode::Difference),
                     pixels::fill({8, 8, 30, 30}, 0xFFFF0000), pixels::fill({20, 16, 30, 30}, 0x8000FF00), pixels::endGroup()})},
      {"glows, soft and wide",
       pixels::list({glowing(5, 3, 0xFFFFFF), pixels::fill({10, 10, 8, 8}, 0xFFFF0000), pixels::endGroup(),
                     glowing(12, 1, 0xFF6600, 3), pixels::quad(tex, Matrix::fromTransform(38, 16, 4, 4, 0)), pixels::endGroup()})},
      {"a glow at the edge, inside a group of another group",
       pixels::list({pixels::beginGroup(), glowing(15, 2, 0x00FFFF), pixels::fill({-4, 20, 12, 12}, 0xFFFFFF00),
                     pixels::endGroup(), pixels::fill({30, 30, 10, 10}, 0xFF0000FF), pixels::endGroup(),
                     glowing(6, 1, 0xFFFFFF), pixels::fill({50, 2, 6, 6}, 0xFF00FF00)})},  // the last left open
  };
  for (auto api : {rt::WindowOptions::Api::Es, rt::WindowOptions::Api::Desktop}) {
    rt::SdlWindow window(small(api));
    // Declared after the window, so it is destroyed before it: GL objects can be released only
    // while their context still exists.
    rt::GlRenderer gl;
    int w = 0, h = 0;
    window.drawableSize(w, h);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (api == rt::WindowOptions::Api::Es ? " (ES)" : " (desktop GL)"));
      gl.drawFrame(c.list, w, h, kBackground);
      // The frame's height goes along as the last argument because GL counts rows from the bottom,
      // whereas the compositor's picture starts at the top.
      Difference d = compare(gl.readPixels(0, 0, w, h, h), compositorPicture(c.list, w, h));
      // Three steps out of 255 leave room for the different rounding of GPU and CPU, but not for a
      // wrong edge, blend or colour.
      EXPECT_LE(d.worst, 3) << std::hex << "GL 0x" << d.gl << " against 0x" << d.cpu << std::dec << " at ("
                                      << d.x << ", " << d.y << ")";
    }
  }
}

TEST(GlRenderer, BatchesByTextureAndUploadsOnlyChanges) {
  REQUIRE_DISPLAY();
  rt::SdlWindow window(small());
  rt::GlRenderer gl;
  int w = 0, h = 0;
  window.drawableSize(w, h);
  rt::Texture a = pixels::canvas(4, 4, 0xFFFF0000), b = pixels::canvas(4, 4, 0xFF00FF00);

  rt::RenderList one;  // 200 sprites of one atlas with fills between them
  for (int i = 0; i < 200; ++i) {
    // The division comes first, so i / 60 * 5 is a row offset: sprite 125 lands at x = 5, y = 10.
    one.push(pixels::quad(a, rt::Matrix::translation(i % 60, i / 60 * 5)));
    if (i % 50 == 0) one.push(pixels::fill({0, 40, 4, 4}, 0xFF0000FF));
  }
  gl.drawFrame(one, w, h, kBackground);
  // The four fills lie between the sprites, so a single call is possible only if a fill does not
  // break the batch of the texture around it.
  EXPECT_EQ(gl.stats().drawCalls, 1);
  EXPECT_EQ(gl.stats().uploads, 1);

  rt::RenderList two = pixels::list({pixels::quad(a, {}), pixels::quad(b, rt::Matrix::translation(8, 0)),
                                     pixels::quad(a, rt::Matrix::translation(16, 0))});
  gl.drawFrame(two, w, h, kBackground);
  // The list goes a, b, a. The two quads of a are not joined across b, since drawing in list order
  // is what keeps overlapping pictures right.
  EXPECT_EQ(gl.stats().drawCalls, 3);
  EXPECT_EQ(gl.stats().uploads, 1);  // only b is new
  gl.drawFrame(two, w, h, kBackground);
  EXPECT_EQ(gl.stats().uploads, 0);

  // New pixels under the same id go up again, and show.
  pixels::put(b, 0, 0, 0xFFFFFFFF);
  ++b.version;
  gl.drawFrame(two, w, h, kBackground);
  EXPECT_EQ(gl.stats().uploads, 1);
  // Confirms the expectation itself first: b stands at x = 8, so its changed corner pixel is the
  // one at (8, 0). The GPU's pixel is then read at the same place.
  EXPECT_TRUE(pixels::near(pixels::at(compositorPicture(two, w, h), 8, 0), 0xFFFFFFFF, 0));
  std::vector<uint8_t> px = gl.readPixels(8, 0, 1, 1, h);
  EXPECT_EQ(px, (std::vector<uint8_t>{255, 255, 255, 255}));
}

// Each frame builds its list from the display tree again, as the window does;
// once the GPU holds the page, none of them brings its pixels back.
TEST(GlRenderer, APageOnTheGpuIsDecodedOnceAndLeavesTheCpu) {
  REQUIRE_DISPLAY();
  rt::SdlWindow window(small());
  rt::GlRenderer gl;
  int w = 0, h = 0;
  window.drawableSize(w, h);
  // The test keeps its own share of the source so that it can ask afterwards how often the page
  // was decoded.
  auto source = std::make_shared<pixels::WorkerPage>(0xFFFF0000);
  rt::Texture page;
  page.id = rt::Texture::nextId();
  page.width = page.height = 8;
  page.source = source;
  // The graphic points at the page and the sprite at the graphic, so both have to outlive the
  // tree; declared before the root, they do.
  rt::Graphic square{"page/square", {0, 0, 8, 8}, &page, 0, 0, 8, 8};
  rt::Node root;
  root.addChild(std::make_shared<rt::Node>()).setContent(std::make_unique<rt::Sprite>(&square));

  int waited = 0;
  for (int frame = 0; frame < 6; ++frame) {
    rt::RenderList list;
    rt::buildRenderList(root, list, {});
    // A false answer means that the page's pixels are not there yet, and the frame is skipped
    // rather than drawn with a hole. Of the six turns the first waits and the other five draw.
    if (!gl.prepare(list)) {
      ++waited;  // the last frame stays up while the page is decoded
      continue;
    }
    gl.drawFrame(list, w, h, kBackground);
    EXPECT_FALSE(page.hasPixels()) << "frame " << frame << ": only the GPU holds the page";
  }
  EXPECT_EQ(waited, 1);
  EXPECT_EQ(source->decodings, 1);
  EXPECT_EQ(gl.readPixels(4, 4, 1, 1, h), (std::vector<uint8_t>{255, 0, 0, 255}));
}

// A frame that changes a little is drawn only there, over the last frame kept,
// and must show exactly what drawing it whole shows.
TEST(GlRenderer, RedrawsOnlyWhatChangedAndShowsWhatAWholeFrameShows) {
  REQUIRE_DISPLAY();
  const rt::Texture tex = pixels::texture(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0x80FF8000, 0xFFFFFFFF});
  using rt::BlendMode;
  using rt::Matrix;
  rt::ColorTransform half, quarter;
  half.alphaMultiplier = 0.5;
  quarter.alphaMultiplier = 0.25;
  // A scene with a glow in a group, a difference and a fade, and what changes in it.
  auto scene = [&](double x, double glowX, const rt::ColorTransform& fade, uint32_t diffColor, bool extra) {
    rt::RenderList l = pixels::list({
        pixels::fill({0, 0, 64, 20}, 0xFF806040),
        pixels::quad(tex, Matrix::fromTransform(x, 2, 3, 3, 0)),
        pixels::beginGroup(), glowing(4, 2, 0x00FFFF), pixels::fill({glowX, 26, 6, 6}, 0xFFFFFF00),
        pixels::endGroup(), pixels::fill({20, 36, 6, 6}, 0xFF0000FF), pixels::endGroup(),
        colored(pixels::beginGroup(), fade), pixels::fill({44, 24, 10, 10}, 0xFF00FF00), pixels::endGroup(),
        colored(pixels::fill({30, 4, 8, 8}, diffColor), {}, BlendMode::Difference),
    });
    if (extra) l.push(pixels::fill({56, 40, 4, 4}, 0xFFFFFFFF));
    return l;
  };
  struct Step {
    const char* name;
    rt::RenderList list;
  };
  // The steps build on each other: each differs from the one before it, not from the first, so
  // reordering them changes what has to be redrawn.
  const Step steps[] = {
      {"the first frame", scene(2, 6, half, 0xFFFFFFFF, false)},
      {"a first change, drawn whole", scene(2, 7, half, 0xFFFFFFFF, false)},
      {"a second one, drawn whole into the kept frame", scene(3, 7, half, 0xFFFFFFFF, false)},
      {"a sprite moves under a difference", scene(28, 7, half, 0xFFFFFFFF, false)},
      {"a glow's content moves inside a group", scene(28, 9, half, 0xFFFFFFFF, false)},
      {"a fade goes on", scene(28, 9, quarter, 0xFFFFFFFF, false)},
      {"the difference changes colour", scene(28, 9, quarter, 0xFF40C0FF, false)},
      {"one more command at the end", scene(28, 9, quarter, 0xFF40C0FF, true)},
      {"and it goes again", scene(28, 9, quarter, 0xFF40C0FF, false)},
      {"nothing changes", scene(28, 9, quarter, 0xFF40C0FF, false)},
  };
  for (auto api : {rt::WindowOptions::Api::Es, rt::WindowOptions::Api::Desktop}) {
    rt::SdlWindow window(small(api));
    int w = 0, h = 0;
    window.drawableSize(w, h);
    rt::GlRenderer gl;
    for (size_t i = 0; i < std::size(steps); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(std::string(step.name) + (api == rt::WindowOptions::Api::Es ? " (ES)" : " (desktop GL)"));
      // As the window does when it copies what changed instead of swapping:
      // nothing else touches the back buffer, so it holds the last frame, and
      // a frame from the kept copy writes only where it changed.
      const bool holds = gl.stats().fromKept;
      gl.drawFrame(step.list, w, h, kBackground, holds);
      // The numbers are copied at once, as they describe the latest frame of this renderer and are
      // checked after further calls.
      const int64_t redrawn = gl.stats().redrawn;
      const rt::pixels::Box shown = gl.stats().shown;
      if (holds && gl.stats().fromKept) {
        // Multiplying by !empty() makes the area of an empty box 0 whatever its corners are, so a
        // frame without changes compares equal to 0 redrawn pixels.
        EXPECT_EQ(int64_t{shown.width()} * shown.height() * !shown.empty(), redrawn);
      } else {
        EXPECT_EQ(shown.width(), w);
        EXPECT_EQ(shown.height(), h);
      }
      std::vector<uint8_t> kept = gl.readPixels(0, 0, w, h, h);
      // A new renderer has no earlier frame to start from and must draw everything. It draws into
      // the same window, but the picture is the same one, so the back buffer still holds what the
      // next step counts on.
      rt::GlRenderer whole;
      whole.drawFrame(step.list, w, h, kBackground);
      EXPECT_EQ(whole.stats().redrawn, int64_t{w} * h);
      // No tolerance here: both pictures come from the same GPU path, so a partial redraw has no
      // excuse for a single differing bit.
      EXPECT_EQ(kept, whole.readPixels(0, 0, w, h, h));
      // The first three steps are whole frames, the last redraws nothing, and those between must
      // stay under half the window, which is 1536 pixels at 64x48.
      if (i < 3) {
        EXPECT_EQ(redrawn, int64_t{w} * h);
      } else if (i + 1 < std::size(steps)) {
        EXPECT_GT(redrawn, 0);
        EXPECT_LT(redrawn, int64_t{w} * h / 2);
      } else {
        EXPECT_EQ(redrawn, 0);
      }
    }

    // New pixels under an unchanged list show; so does a frame of another size.
    rt::Texture b = pixels::canvas(4, 4, 0xFF00FF00);
    rt::RenderList one = pixels::list({pixels::fill({0, 0, 64, 48}, 0xFF102030), pixels::quad(b, Matrix::translation(8, 8))});
    // Drawn repeatedly so that the switch to this new list has settled; after that, b's pixels are
    // the only change left to find.
    for (int i = 0; i < 3; ++i) gl.drawFrame(one, w, h, kBackground);
    pixels::put(b, 1, 1, 0xFFFFFFFF);
    ++b.version;
    gl.drawFrame(one, w, h, kBackground);
    // The whole 4x4 quad is redrawn although one texel changed, since the change is known by the
    // texture's version and not by the pixel.
    EXPECT_EQ(gl.stats().redrawn, 16);
    EXPECT_EQ(gl.readPixels(9, 9, 1, 1, h), (std::vector<uint8_t>{255, 255, 255, 255}));
    gl.drawFrame(one, w, h, kBackground);
    // With another frame size the kept picture no longer fits, so everything is drawn: 56 * 40 =
    // 2240 pixels for a 64x48 window.
    gl.drawFrame(one, w - 8, h - 8, kBackground);
    EXPECT_EQ(gl.stats().redrawn, int64_t{w - 8} * (h - 8));
  }
}

namespace {

// SDL copies the event into its queue. The call gives 1 only if the event was queued; an event
// dropped by the filter gives 0 and fails here too. The ASSERT leaves this helper alone, and the
// calling test goes on.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// The zeroed event has window id 0, which is what gets it through the filter below. The which
// argument separates a real mouse from SDL_TOUCH_MOUSEID, the mouse events that SDL makes out of
// touches.
SDL_Event mouseButton(Uint32 type, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, so 0.5 is its middle, unlike the mouse
// events, which are in whole window coordinates.
SDL_Event finger(Uint32 type, SDL_TouchID touch, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event key(SDL_Keycode k, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// Only the test's own input counts, not wherever the machine's pointer is:
// SDL's events of the real window carry its id, pushed ones carry 0.
int onlyPushedInput(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_MOUSEMOTION: return e->motion.windowID == 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e->button.windowID == 0;
    // Of the real window only the focus changes are dropped, as a window manager may send them at
    // any moment. Its other events still reach the loop.
    case SDL_WINDOWEVENT:
      return e->window.windowID == 0 ||
             (e->window.event != SDL_WINDOWEVENT_FOCUS_LOST && e->window.event != SDL_WINDOWEVENT_FOCUS_GAINED);
    default: return 1;
  }
}

// The filter is one for the whole process, so it is taken off again at the end of the test. SDL
// discards waiting events when a filter is set, so this has to be in place before the test pushes
// its first event.
struct PushedInputOnly {
  PushedInputOnly() { SDL_SetEventFilter(onlyPushedInput, nullptr); }
  ~PushedInputOnly() { SDL_SetEventFilter(nullptr, nullptr); }
};

// The script's commands without waits and comments.
std::vector<std::string> actions(const std::string& script) {
  std::vector<std::string> out;
  std::istringstream in(script);
  std::string line;
  // Waits follow the real clock and differ from run to run, so only the commands between them can
  // be compared with a fixed list. Searching backwards from position 0 makes rfind a plain "starts
  // with" test.
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#' && line.rfind("wait ", 0) != 0) out.push_back(line);
  return out;
}

}  // namespace

TEST(WindowLoop, TurnsSdlEventsIntoOneTouchPointKeysAndFocus) {
  REQUIRE_DISPLAY();
  rt::WindowOptions o = small();
  o.quitAfterMs = 10000;  // a safety net; the back key ends it long before
  rt::SdlWindow window(o);
  PushedInputOnly filter;
  int w = 0, h = 0;
  window.drawableSize(w, h);
  rt::Runtime runtime(w, h);
  runtime.services().system = std::make_unique<rt::NativeSystem>(runtime);

  // Each step of the touch goes in once the game has seen the one before, so
  // every one arrives in a loop pass of its own.
  int stage = 0;
  // All three touch listeners share this, and the counter goes up with each touch event the game
  // gets. The order is begin 0, move 1, end 2, then the finger's begin 3 and end 4. Number 2 has
  // no case because the finger's press was already queued together with the mouse's release.
  auto next = [&](rt::Event&) {
    switch (stage++) {
      case 0: push(mouseMotion(20, 22)); break;
      case 1:
        push(mouseButton(SDL_MOUSEBUTTONUP, 0, 30, 32));
        push(finger(SDL_FINGERDOWN, 5, 1, 0.5f, 0.5f));
        break;
      case 3:  // the first finger's touch has begun
        push(finger(SDL_FINGERDOWN, 5, 2, 0.1f, 0.1f));  // a second finger
        push(finger(SDL_FINGERUP, 5, 2, 0.1f, 0.1f));
        push(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.9f, 0.9f));  // the mouse as a touch
        push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 3, 3));  // a touch as the mouse
        // Only this release belongs to the finger that began the touch. The expected "up" at a
        // quarter of the window shows that the second finger's release at 0.1 did not end it.
        push(finger(SDL_FINGERUP, 5, 1, 0.25f, 0.25f));
        break;
      case 4:
        push(key(SDLK_ESCAPE, 1));  // a held key's repeat
        // The loss is sent twice, but the script is expected to hold one "focus lost": a repeated
        // state is no new event.
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
        push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
        push(key(SDLK_AC_BACK));  // nobody takes it: the app leaves
        break;
      default: break;
    }
  };
  runtime.stage().on(rt::EventType::TouchBegin, {&stage, "begin"}, next);
  runtime.stage().on(rt::EventType::TouchMove, {&stage, "move"}, next);
  runtime.stage().on(rt::EventType::TouchEnd, {&stage, "end"}, next);
  // Queued before the loop starts; without this first press no listener would run and nothing
  // would push the later steps.
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 10, 12));

  std::ostringstream record;
  EXPECT_EQ(rt::runWindow(runtime, window, o, &record), 0);
  EXPECT_TRUE(runtime.quitRequested());
  const std::vector<std::string> expected = {
      "down 10 12", "move 20 22", "up 30 32",
      "down " + rt::scriptNumber(w / 2.0) + " " + rt::scriptNumber(h / 2.0),
      "up " + rt::scriptNumber(w / 4.0) + " " + rt::scriptNumber(h / 4.0),
      "focus lost", "focus gained", "key back"};
  EXPECT_EQ(actions(record.str()), expected) << record.str();
}

TEST(WindowLoop, AProgramPlaysThroughTheWindowsOwnInputAndMarksTheRecording) {
  REQUIRE_DISPLAY();
  rt::WindowOptions o = small();
  o.quitAfterMs = 10000;  // a safety net; the program closes the window long before
  int step = 0;
  double closedAt = 0;
  // Runs inside the loop and holds references to the locals above it, which therefore have to live
  // until runWindow has returned.
  o.drive = [&](double clockMs, rt::WindowControl& c) {
    // One act a pass, each once the game has had the one before.
    switch (step++) {
      case 0: c.press({10, 12}); break;
      case 1: c.move({20, 22}); break;
      case 2: c.release({30, 31}); break;
      // Three inputs in a single pass; the script must list them in the order of the calls.
      case 3: c.text("7"); c.key(rt::Key::Tab); c.key(rt::Key::Backspace); break;
      case 4: c.mark(clockMs, "state here"); break;
      case 5: closedAt = clockMs; c.close(); break;
      default: break;
    }
    return clockMs + 5;
  };
  rt::SdlWindow window(o);
  PushedInputOnly filter;
  int w = 0, h = 0;
  window.drawableSize(w, h);
  rt::Runtime runtime(w, h);
  runtime.services().system = std::make_unique<rt::NativeSystem>(runtime);
  std::vector<std::string> seen;
  // Builds a listener for each name. The name is captured by value, as the parameter is gone once
  // this returns, and the list by reference, so that all three write into one sequence.
  auto note = [&](const char* what) { return [&seen, what](rt::Event& e) {
    seen.push_back(std::string(what) + " " + rt::scriptNumber(e.stage.x) + " " + rt::scriptNumber(e.stage.y));
  }; };
  runtime.stage().on(rt::EventType::TouchBegin, {&seen, "begin"}, note("begin"));
  runtime.stage().on(rt::EventType::TouchMove, {&seen, "move"}, note("move"));
  runtime.stage().on(rt::EventType::TouchEnd, {&seen, "end"}, note("end"));

  std::ostringstream record;
  EXPECT_EQ(rt::runWindow(runtime, window, o, &record), 0);
  // The time limit would also end the loop, so a return alone proves little. A closing time above
  // 0 shows that the program got as far as its last step.
  EXPECT_GT(closedAt, 0) << "the window closed at the program's word";
  EXPECT_EQ(seen, (std::vector<std::string>{"begin 10 12", "move 20 22", "end 30 31"}));
  const std::vector<std::string> expected = {"down 10 12", "move 20 22", "up 30 31", "text 7", "key tab",
                                             "key backspace", "state here"};
  EXPECT_EQ(actions(record.str()), expected) << record.str();
}

namespace {

SDL_Event textInput(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // SDL's text field is a fixed array; snprintf cuts a longer text to fit and still ends it with a
  // NUL.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  return e;
}

// Two digit fields in the Tab order, as a code box has them; the second, once
// typed into, clears the focus as the code box does when all are filled.
struct TwoFields {
  rt::Runtime& rt;
  // Plain pointers into the tree: the stage keeps the nodes alive, so they are valid only as long
  // as the runtime is.
  rt::Node* first = nullptr;
  rt::Node* second = nullptr;
  explicit TwoFields(rt::Runtime& runtime) : rt(runtime) {
    first = &add("txt1", 10, 1);
    second = &add("txt2", 40, 2);
    // Clears the focus from within the field's own change event, so the loop has to cope with the
    // focused field going away while its text is being handled.
    second->on(rt::EventType::TextChanged, {this, "done"}, [this](rt::Event&) { rt.stage().clearFocus(); });
  }
  // The limits are set on the field itself, so a letter is turned away there and not by the loop.
  // The reference returned is to the node now held by the stage.
  rt::Node& add(const std::string& name, double x, int tab) {
    auto n = std::make_shared<rt::Node>(name);
    n->setContent(std::make_unique<rt::UndrawnText>(rt::TextSpec{.width = 24, .size = 16}));
    n->setPosition(x, 4);
    auto* t = rt::textFieldOf(n.get());
    t->setEditable(true);
    t->setRestriction("0-9");
    t->setMaxChars(3);
    t->setTabIndex(tab);
    return rt.stage().addChild(n);
  }
  std::string text(rt::Node* n) const { return rt::textFieldOf(n)->text(); }
};

}  // namespace

TEST(WindowLoop, TypesSdlTextIntoTheFocusedFieldAndRecordsIt) {
  REQUIRE_DISPLAY();
  rt::WindowOptions o = small();
  o.quitAfterMs = 10000;
  rt::SdlWindow window(o);
  PushedInputOnly filter;
  int w = 0, h = 0;
  window.drawableSize(w, h);
  rt::Runtime runtime(w, h);
  runtime.services().system = std::make_unique<rt::NativeSystem>(runtime);
  runtime.services().textInput = std::make_unique<rt::SdlTextInput>(window);
  EXPECT_FALSE(SDL_IsTextInputActive()) << "no field has the focus: no text input";
  TwoFields fields(runtime);
  // Given before the loop starts, since text goes to the field with the focus and no touch in this
  // test would choose one.
  ASSERT_TRUE(runtime.stage().setFocus(fields.first));
  EXPECT_TRUE(SDL_IsTextInputActive());

  // In the first field the text goes 7, still 7 after the refused letter, 74 with the keypad, and
  // 7 again after Backspace. Tab moves on to the second field, where the 9 clears the focus.
  push(textInput("7"));
  push(textInput("a"));                 // refused by the field
  SDL_Event kp = key(SDLK_KP_4);        // the keypad with Num Lock off
  push(kp);
  push(key(SDLK_BACKSPACE));
  push(key(SDLK_TAB, 1));               // a held Tab's repeat: nothing
  push(key(SDLK_TAB));
  push(textInput("9"));
  push(key(SDLK_AC_BACK));              // nobody takes it: the app leaves
  std::ostringstream record;
  EXPECT_EQ(rt::runWindow(runtime, window, o, &record), 0);
  EXPECT_EQ(fields.text(fields.first), "7");
  EXPECT_EQ(fields.text(fields.second), "9");
  EXPECT_EQ(runtime.stage().focus(), nullptr);
  EXPECT_FALSE(SDL_IsTextInputActive()) << "the focus cleared: the keyboard closed";
  // The script holds what was typed, not what came of it: the refused "a" is there, and the
  // keypad's key appears as the text 4. Only the held Tab's repeat leaves no line.
  const std::vector<std::string> expected = {"text 7", "text a", "text 4", "key backspace", "key tab", "text 9",
                                             "key back"};
  EXPECT_EQ(actions(record.str()), expected) << record.str();

  // The recording replays the same typing headless.
  rt::Runtime replay(w, h);
  replay.services().system = std::make_unique<rt::HeadlessSystem>(replay);
  TwoFields again(replay);
  // The starting focus was set by the test and not by input, so the script does not contain it and
  // it has to be set here again.
  replay.stage().setFocus(again.first);
  std::filesystem::path out = std::filesystem::temp_directory_path() / ("er-type-replay-" + std::to_string(::getpid()));
  rt::Runner(replay, out, {}).run(parse(record.str()), "recording.txt");
  EXPECT_EQ(again.text(again.first), "7");
  EXPECT_EQ(again.text(again.second), "9");
  std::filesystem::remove_all(out);
}

TEST(WindowLoop, EndsWithTheWindowOrWithTheGame) {
  REQUIRE_DISPLAY();
  struct Case {
    const char* name;
    bool closeWindow;
    int code;
  };
  for (const Case& c : {Case{"window closed", true, 0}, Case{"game exits", false, 3}}) {
    SCOPED_TRACE(c.name);
    rt::WindowOptions o = small();
    o.quitAfterMs = 10000;
    rt::SdlWindow window(o);
    int w = 0, h = 0;
    window.drawableSize(w, h);
    rt::Runtime runtime(w, h);
    runtime.services().system = std::make_unique<rt::NativeSystem>(runtime);
    if (c.closeWindow) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      push(quit);
    } else {
      runtime.timers().setTimeout(100, [&runtime] { runtime.system().exit(3); });
    }
    EXPECT_EQ(rt::runWindow(runtime, window, o), c.code);
    // Closing the window ends the loop with code 0 and leaves the runtime without a request to
    // quit; only the game's own exit sets one, along with its code.
    EXPECT_EQ(runtime.quitRequested(), !c.closeWindow);
  }
}

TEST(WindowLoop, WhatTheFirstScreenDoesWithoutWaitsForItsFrameAndComesOnce) {
  REQUIRE_DISPLAY();
  // A hidden window has no frame to show, yet work that waits for the first one must still be
  // started, or it would never run.
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden window" : "shown window");
    rt::WindowOptions o = small();
    o.hidden = hidden;
    o.quitAfterMs = 10000;
    int calls = 0;
    std::vector<int> callsAtPass;
    o.firstFrameShown = [&calls] { ++calls; };
    // Notes at each pass how often the callback had run by then, which places the callback between
    // two passes and not just somewhere in the run.
    o.drive = [&](double clockMs, rt::WindowControl&) {
      callsAtPass.push_back(calls);
      return clockMs + 10;
    };
    rt::SdlWindow window(o);
    int w = 0, h = 0;
    window.drawableSize(w, h);
    rt::Runtime runtime(w, h);
    runtime.services().system = std::make_unique<rt::NativeSystem>(runtime);
    runtime.timers().setTimeout(150, [&runtime] { runtime.system().exit(3); });
    EXPECT_EQ(rt::runWindow(runtime, window, o), 3);
    EXPECT_EQ(calls, 1);
    // The first pass draws (or finds the window hidden) after the game's turn.
    ASSERT_GE(callsAtPass.size(), 2u);
    EXPECT_EQ(callsAtPass.front(), 0);
    EXPECT_EQ(callsAtPass[1], 1);
  }
}

TEST(WindowLoop, AGameStartedWhileTheWindowOpenedGoesOnFromItsOwnStart) {
  REQUIRE_DISPLAY();
  rt::WindowOptions o = small();
  o.quitAfterMs = 10000;
  // Put 240 ms into the past before the window opens, so at least that much time has gone by when
  // the loop starts, however fast the opening is.
  const auto started = std::chrono::steady_clock::now() - std::chrono::milliseconds(240);
  rt::SdlWindow window(o);
  int w = 0, h = 0;
  window.drawableSize(w, h);
  rt::Runtime runtime(w, h);
  auto system = std::make_unique<rt::NativeSystem>(runtime);
  // The reference is taken before the pointer is moved into the services. Moving it changes only
  // the owner; the object stays where it is.
  rt::NativeSystem& sys = *system;
  runtime.services().system = std::move(system);

  // What the game asks of the screen before the window is said to be open
  // waits for it (SDL's video is the window's thread's), then holds.
  sys.keepAwake(false);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the window holds it off from its opening";
  sys.windowOpened();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  sys.keepAwake(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());

  // Its 200 ms have passed by the loop's first pass: the runtime goes
  // through them turn by turn there, its frame ticks and the timer included.
  int passes = 0, passesAtTimer = -1;
  o.drive = [&passes](double clockMs, rt::WindowControl&) {
    ++passes;
    return clockMs + 1000;
  };
  uint64_t ticksAtTimer = 0;
  // The timer is due at 200 ms and at least 240 have passed, so it has to fire while the runtime
  // catches up. It notes the passes and ticks seen by then for the checks at the end.
  runtime.timers().setTimeout(200, [&] {
    passesAtTimer = passes;
    ticksAtTimer = runtime.tickCount();
    runtime.system().exit(3);
  });
  EXPECT_EQ(rt::runWindow(runtime, window, o, nullptr, started), 3);
  // Zero means that the timer fired before drive was called for the first time, so the missed time
  // was made up ahead of the first pass's drive.
  EXPECT_EQ(passesAtTimer, 0);
  // A single jump over the missed time would show a tick or so; five or more show that it was
  // walked through in turns.
  EXPECT_GE(ticksAtTimer, 5u);
}

#endif  // ER_HAVE_NATIVE

// The online extras: the more-games catalogue, the walkthrough panel, the web
// page of further apps, the store links and the rating prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "online/feed.h"
#include "online/online_scene.h"
#include "support/loopback_server.h"

using fixture::OnlineOptions;
using fixture::OnlineWorld;
using Status = online::CataloguePanel::Status;

namespace {

// The scripted HTTP answers by full address, so these have to agree with the service host in the
// test settings.
const std::string kService = "https://service.invalid";
const std::string kFeed = kService + "/admin/new_xmlview.php";

// Encodes a w by h picture into a string. Every byte gets the shade, alpha included, so the
// default is a slightly translucent grey. The writer hands its output to the callback, which
// appends it to out, and the last argument is the row length in bytes, four per pixel.
std::string png(int w, int h, uint8_t shade = 200) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, shade);
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                         &out, w, h, 4, px.data(), w * 4);
  return out;
}

// All fields are text because feedOf pastes them into the XML as they are. Nothing is escaped, so
// a value must not contain an ampersand or an opening angle bracket.
struct Game {
  std::string name, icon, link, id;
};

// A feed with the games under `category` (split over two occurrences of its
// element) and a few of another category.
std::string feedOf(const std::string& category, const std::vector<Game>& games) {
  // This fixed game's picture is not registered by serve. When the category asked for is
  // Dress_up_Game itself, the game counts as one more record of it.
  std::string x = "<?xml version=\"1.0\"?>\n<games><Dress_up_Game><data><game_name>Other</game_name>"
                  "<icon>https://pics.invalid/other.png</icon><goole_play_link>https://store.invalid/other</goole_play_link>"
                  "<id>99</id></data></Dress_up_Game>";
  auto part = [&](size_t from, size_t to) {
    x += "<" + category + ">";
    // The icon address is padded with spaces while serve registers it bare, so a picture arrives
    // only if the padding is trimmed on reading.
    for (size_t i = from; i < to; ++i)
      x += "<data><game_name>" + games[i].name + "</game_name><icon> " + games[i].icon + " </icon><goole_play_link>" +
           games[i].link + "</goole_play_link><id>" + games[i].id + "</id></data>";
    x += "</" + category + ">";
  };
  // With 25 games the first element holds 12 and the second 13; with one game the first is empty,
  // and with none both are.
  part(0, games.size() / 2);
  x += "<junk/>";
  part(games.size() / 2, games.size());
  return x + "</games>\n";
}

// Numbered from 1 with a different name, icon and link each, so a set of names shows whether a
// game was picked twice.
std::vector<Game> games(int n) {
  std::vector<Game> out;
  for (int i = 1; i <= n; ++i) {
    std::string k = std::to_string(i);
    out.push_back({"Game " + k, "https://pics.invalid/" + k + ".png", "https://store.invalid/game" + k, k});
  }
  return out;
}

// Serves the feed and a picture for every game.
void serve(OnlineWorld& w, const std::vector<Game>& gs, const std::string& category = "Escape_Game") {
  // Tests call this first and then serve single addresses again to replace an answer, for instance
  // with a broken picture.
  w.http->serve(kFeed, feedOf(category, gs));
  for (const auto& g : gs) w.http->serve(g.icon, png(60, 40));
}

}  // namespace

TEST(Catalogue, ACategoryShowsTenDifferentGamesLoadedOneAfterAnother) {
  OnlineWorld w;
  auto gs = games(25);
  serve(w, gs);
  w.setUpBar();
  w.openCategory(1);
  // Checked before any time is allowed to pass, while the feed's answer is still outstanding.
  EXPECT_EQ(w.catalogue().status(), Status::Loading);
  EXPECT_TRUE(w.node("gameAll.games.moreMc.loadingMc")->visible());
  w.settle(500);
  auto& c = w.catalogue();
  ASSERT_EQ(c.status(), Status::Shown);
  EXPECT_EQ(c.records().size(), 25u) << "both occurrences of the category count";
  ASSERT_EQ(c.picks().size(), 10u);
  std::set<std::string> names;
  for (const auto& p : c.picks()) names.insert(p.game_name);
  EXPECT_EQ(names.size(), 10u) << "ten different games";
  std::vector<std::string> shown;
  for (const auto& p : c.picks()) shown.push_back(p.game_name);
  EXPECT_EQ(w.names(), shown) << "each frame's name, in pick order";
  // The feed first, then each picture, in pick order, each asked for once.
  std::vector<std::string> want = {kService + "/amfphp/gateway.php", kFeed};
  // Comparing the whole list, not just its members, also rules out a picture requested twice or
  // out of turn.
  for (const auto& p : c.picks()) want.push_back(p.icon);
  EXPECT_EQ(w.requestedUrls(), want);
  for (int k = 1; k <= 10; ++k) {
    rt::Node* holder = w.node("gameAll.games.moreMc.refMc" + std::to_string(k) + ".holder");
    ASSERT_TRUE(holder && holder->child("picture")) << k;
    // Fitted into the frame's 100-unit opening, its proportions kept.
    EXPECT_NEAR(holder->child("picture")->width(), 100, 1e-9);
    // The served picture is 60 by 40, so the wider side sets the scale: 100 / 60 brings the width
    // to 100 and the height to about 66.7.
    EXPECT_NEAR(holder->child("picture")->height(), 100.0 * 40 / 60, 1e-9);
  }
  EXPECT_FALSE(w.node("gameAll.games.moreMc.loadingMc")->visible());
  EXPECT_FALSE(w.node("gameAll.games.moreMc.msgTxt")->visible());

  // Closing empties the panel; opening again fetches anew and picks again.
  w.tap("gameAll.games.moreMc.closeBtn");
  // The reference c still holds after closing, because the panel is emptied and not destroyed.
  EXPECT_EQ(c.status(), Status::Empty);
  EXPECT_TRUE(w.names().empty());
  EXPECT_FALSE(w.node("gameAll.games.moreMc.refMc1.holder"));
  // The spinner is back in the closed panel, ready for the next opening.
  EXPECT_TRUE(w.node("gameAll.games.moreMc.loadingMc")->visible());
  // Collects whole pick orders. Five openings with ten of 25 games each would hardly ever agree by
  // chance, so more than one entry shows that the choice is made anew.
  std::set<std::vector<std::string>> orders = {shown};
  for (int round = 0; round < 4; ++round) {
    w.tap("gameAll.games.catMc.it1");
    w.settle(500);
    std::vector<std::string> again;
    for (const auto& p : c.picks()) again.push_back(p.game_name);
    orders.insert(again);
    w.tap("gameAll.games.moreMc.closeBtn");
  }
  EXPECT_GT(orders.size(), 1u) << "new random choices";
  std::vector<std::string> urls = w.requestedUrls();
  // One request from the first opening and four from the loop: the feed is not kept between
  // openings.
  EXPECT_EQ(std::count(urls.begin(), urls.end(), kFeed), 5);
}

TEST(Catalogue, CategoriesOfEverySizeShowWhatTheyHaveAndHideTheRestOfTheFrames) {
  struct Case {
    int records;
    size_t picks;
    Status status;
  };
  // The counts lie on both sides of the ten frames and on the limit itself. With 0 records the
  // feed is still well formed and has empty category elements, so the result is NoGames and not
  // Failed.
  for (Case k : {Case{0, 0, Status::NoGames}, Case{3, 3, Status::Shown}, Case{10, 10, Status::Shown},
                 Case{25, 10, Status::Shown}}) {
    SCOPED_TRACE(k.records);
    OnlineWorld w;
    serve(w, games(k.records), "Hidden_Objects");
    w.setUpBar();
    w.openCategory(4);
    w.settle(500);
    auto& c = w.catalogue();
    EXPECT_EQ(c.status(), k.status);
    EXPECT_EQ(c.picks().size(), k.picks);
    EXPECT_EQ(c.loaded(), static_cast<int>(k.picks));
    // Frames fill from the first: with 3 picks, refMc1 to refMc3 show and refMc4 to refMc10 are
    // hidden.
    for (size_t f = 1; f <= 10; ++f)
      EXPECT_EQ(w.node("gameAll.games.moreMc.refMc" + std::to_string(f))->visible(), f <= k.picks) << "frame " << f;
    EXPECT_FALSE(w.node("gameAll.games.moreMc.loadingMc")->visible());
    EXPECT_EQ(w.node("gameAll.games.moreMc.msgTxt")->visible(), k.records == 0);
    // With exactly ten records there is no choice left, so the picks must be all of them in some
    // order; a duplicate would leave the set short.
    if (k.records == 10) {
      std::set<std::string> all;
      for (const auto& p : c.picks()) all.insert(p.game_name);
      EXPECT_EQ(all.size(), 10u) << "every game once";
    }
  }
}

TEST(Catalogue, ATapOpensTheStorePageThenTheCounterWithTheIdAsANumber) {
  OnlineWorld w;
  // The id has spaces around it and is hexadecimal: 0x1A is 1 * 16 + 10, which is the 26 expected
  // in the counter address.
  std::vector<Game> gs = {{"Only", "https://pics.invalid/1.png", "https://store.invalid/only", " 0x1A "}};
  serve(w, gs);
  w.setUpBar();
  w.openCategory(1);
  w.settle(500);
  w.tap("gameAll.games.moreMc.refMc1.holder");
  EXPECT_EQ(w.system->openedUrls(), (std::vector<std::string>{"https://store.invalid/only",
                                                              kService + "/admin/?page=counter&id=26"}));
  // The same tap again works: the holder keeps its handler.
  w.tap("gameAll.games.moreMc.refMc1.holder");
  // Each tap opens two addresses, the store page and the counter, so two taps make four.
  EXPECT_EQ(w.system->openedUrls().size(), 4u);
}

TEST(Catalogue, IdsReachTheCounterInTheirShortestNumberForm) {
  struct Case {
    const char* id;
    const char* sent;
  };
  // The cases follow JavaScript's conversions between text and number. Blank text is 0, and
  // anything left over after a number makes it NaN. Exponents appear from 1e21 upwards and below
  // 0.000001. The 21-digit id exceeds what a double holds exactly, so its shortest digits are kept
  // and padded with zeros.
  for (Case c : {Case{"7", "7"}, Case{"", "0"}, Case{"  ", "0"}, Case{"abc", "NaN"}, Case{"12a", "NaN"}, Case{" 12 ", "12"},
                 Case{"007", "7"}, Case{"2.50", "2.5"}, Case{"1e3", "1000"}, Case{"-4", "-4"}, Case{"0x1A", "26"},
                 Case{"1e21", "1e+21"}, Case{"123456789012345678901", "123456789012345680000"}, Case{"0.0000001", "1e-7"},
                 Case{"0.000001", "0.000001"}, Case{".5", "0.5"}, Case{"5.", "5"}, Case{"Infinity", "Infinity"},
                 Case{"1/2", "NaN"}, Case{"1e", "NaN"}, Case{"+", "NaN"}})
    EXPECT_EQ(online::counterId(c.id), c.sent) << "\"" << c.id << "\"";
}

TEST(Catalogue, OnlyHttpAddressesFromTheFeedAreEverFetchedOrOpened) {
  OnlineWorld w;
  // One unacceptable address is enough to drop a game: "Script link" has a good picture and "File
  // picture" a good store link, yet neither may be picked. The last entry shows that the scheme is
  // matched regardless of case.
  std::vector<Game> gs = {
      {"Good", "https://pics.invalid/good.png", "https://store.invalid/good", "1"},
      {"Script link", "https://pics.invalid/s.png", "javascript:alert(1)", "2"},
      {"File picture", "file:///etc/passwd", "https://store.invalid/f", "3"},
      {"Data picture", "data:image/png;base64,AAAA", "https://store.invalid/d", "4"},
      {"Spaced link", "https://pics.invalid/sp.png", "https://store.invalid/a b", "5"},
      {"Mixed case", "HTTPS://pics.invalid/m.png", "Http://store.invalid/m", "6"},
  };
  serve(w, gs);
  w.setUpBar();
  w.openCategory(1);
  w.settle(500);
  std::vector<std::string> picked;
  for (const auto& p : w.catalogue().picks()) picked.push_back(p.game_name);
  // Picks come in random order, so they are sorted before the comparison.
  std::sort(picked.begin(), picked.end());
  EXPECT_EQ(picked, (std::vector<std::string>{"Good", "Mixed case"}));
  for (const auto& url : w.requestedUrls()) EXPECT_TRUE(rt::isWebAddress(url)) << url;
  for (int k = 1; k <= 2; ++k) w.tap("gameAll.games.moreMc.refMc" + std::to_string(k) + ".holder");
  for (const auto& url : w.system->openedUrls()) EXPECT_TRUE(rt::isWebAddress(url)) << url;
  // An empty list shows that the panel itself held the bad addresses back, and did not rely on the
  // system to refuse them.
  EXPECT_TRUE(w.system->refusedUrls().empty());
}

TEST(Catalogue, AFeedThatCannotBeReadStopsTheSpinnerAndSaysSo) {
  struct Case {
    const char* what;
    std::string body;
  };
  // 600 << 10 is 614,400 spaces inside well-formed XML, so it is not the syntax that makes this
  // body fail.
  std::string huge = "<games>" + std::string(600 << 10, ' ') + "</games>";
  for (const Case& k : {Case{"malformed", "<games><Escape_Game><data></Escape_Game></games>"},
                        Case{"no XML at all", "<!doctype html><html><body>404</body>"}, Case{"empty", ""},
                        Case{"text only", "games"}, Case{"over the size limit", huge}}) {
    SCOPED_TRACE(k.what);
    // A fresh world for each case keeps the earlier requests out of the check on the last address
    // below.
    OnlineWorld w;
    w.http->serve(kFeed, k.body);
    w.setUpBar();
    w.openCategory(1);
    w.settle(500);
    EXPECT_EQ(w.catalogue().status(), Status::Failed);
    EXPECT_FALSE(w.node("gameAll.games.moreMc.loadingMc")->visible());
    EXPECT_TRUE(w.node("gameAll.games.moreMc.msgTxt")->visible());
    EXPECT_EQ(w.room().textOf("moreMc.msgTxt"), "The games could not be loaded.");
    EXPECT_FALSE(w.node("gameAll.games.moreMc.refMc1")->visible()) << "no empty frames under the line";
    EXPECT_EQ(w.requestedUrls().back(), kFeed) << "no picture asked for";
    // Closing and opening again tries again, from the start.
    w.tap("gameAll.games.moreMc.closeBtn");
    EXPECT_FALSE(w.node("gameAll.games.moreMc.msgTxt")->visible());
    // Frames hidden by the failure must come back on closing, or the next successful opening would
    // start without them.
    EXPECT_TRUE(w.node("gameAll.games.moreMc.refMc1")->visible());
  }
  // Here no answer comes at all, and the panel must end in the same status as with an unreadable
  // body.
  OnlineWorld offline(OnlineOptions{.net = rt::ScriptedHttp::Policy::Offline});
  offline.setUpBar();
  offline.openCategory(2);
  offline.settle(500);
  EXPECT_EQ(offline.catalogue().status(), Status::Failed);
}

TEST(Catalogue, APictureThatCannotBeLoadedHidesItsFrameAndTheNextOneLoads) {
  OnlineWorld w;
  auto gs = games(6);
  serve(w, gs);
  // These replace the good answers for games 2, 4 and 5. All six games fit into the ten frames, so
  // each is picked whatever the order, and three pictures are left to load.
  w.http->serve(gs[1].icon, "<html>not a picture</html>");
  w.http->serve(gs[3].icon, png(2000, 10));     // wider than any picture may be
  // 1024 * 1025 is 1,049,600 pixels, 1,024 more than a 1024 by 1024 picture, while neither side is
  // near the 2000 of the case above.
  w.http->serve(gs[4].icon, png(1024, 1025));   // more pixels than allowed
  w.setUpBar();
  w.openCategory(1);
  w.settle(500);
  auto& c = w.catalogue();
  EXPECT_EQ(c.status(), Status::Shown);
  EXPECT_EQ(c.loaded(), 3);
  // Kept by name and not by frame number, because the random order decides which frame a broken
  // picture lands in.
  std::set<std::string> bad = {"Game 2", "Game 4", "Game 5"};
  for (size_t k = 0; k < c.picks().size(); ++k)
    EXPECT_EQ(w.node("gameAll.games.moreMc.refMc" + std::to_string(k + 1))->visible(), !bad.count(c.picks()[k].game_name))
        << c.picks()[k].game_name;
  EXPECT_EQ(w.names().size(), 3u);
  EXPECT_FALSE(w.node("gameAll.games.moreMc.loadingMc")->visible());

  // Every picture broken: the line says so.
  OnlineWorld none;
  // Only the feed is served, so both pictures fail. The status is then Failed although the feed
  // itself was read.
  auto two = games(2);
  none.http->serve(kFeed, feedOf("Escape_Game", two));
  none.setUpBar();
  none.openCategory(1);
  none.settle(500);
  EXPECT_EQ(none.catalogue().status(), Status::Failed);
}

TEST(Catalogue, AnswersThatArriveAfterThePanelClosedAreDropped) {
  OnlineWorld w;
  auto gs = games(12);
  serve(w, gs);
  auto dress = games(4);
  for (auto& g : dress) g.name = "Dress " + g.name;
  w.setUpBar();
  // Closed before the feed arrives: nothing shows, on this opening or the next.
  w.openCategory(1);
  // Removed without letting time pass, so the feed's answer is still on its way and arrives at a
  // closed panel during the settle below.
  w.catalogue().remove();
  w.settle(500);
  EXPECT_EQ(w.catalogue().status(), Status::Empty);
  EXPECT_TRUE(w.catalogue().records().empty());
  EXPECT_TRUE(w.names().empty());
  // Closed half way through the pictures, then another category.
  w.catalogue().Main();
  // Single turns replace settle here so that the loading can be stopped at a known point.
  w.rt.turn(w.rt.now());      // the feed
  w.rt.turn(w.rt.now() + 6);  // the picks, and the first picture asked for
  for (int i = 0; i < 6; ++i) w.rt.turn(w.rt.now());  // three pictures, each fetched and decoded
  int before = w.catalogue().loaded();
  // With ten picks, a count between 1 and 9 proves that the panel is closed while pictures are
  // still to come; otherwise the rest of the test would show nothing.
  EXPECT_GT(before, 0);
  EXPECT_LT(before, 10);
  w.tap("gameAll.games.moreMc.closeBtn");
  // The same address now gives different games, so any name from the first category that turned up
  // later could only come from a stale answer.
  w.http->serve(kFeed, feedOf("Dress_up_Game", dress));
  for (const auto& g : dress) w.http->serve(g.icon, png(10, 10));
  w.tap("gameAll.games.catMc.it2");
  w.settle(500);
  ASSERT_EQ(w.catalogue().picks().size(), 5u);  // four, and the feed's other Dress_up game
  for (const auto& name : w.names()) EXPECT_TRUE(name == "Other" || name.rfind("Dress ", 0) == 0) << name;
  // The picture of "Other" fails and its label is hidden with its frame, leaving four of the five
  // names.
  EXPECT_EQ(w.names().size(), 4u) << "the other game's picture is not served";
}

// Turns the world in real time until `done`, for a few seconds at most.
template <class F>
void waitReal(OnlineWorld& w, F done) {
  using namespace std::chrono_literals;
  // On a timeout the function just returns, and the caller's next expectation reports what did not
  // happen. Each round sleeps 5 ms for the sockets and then moves the world on by the same amount.
  auto end = fixture::Clock::now() + 5s;
  while (!done() && fixture::Clock::now() < end) {
    std::this_thread::sleep_for(5ms);
    w.settle(5);
  }
}

// The feed against real servers on loopback: refused, silent, slow and huge.
TEST(Catalogue, AgainstBrokenServersNothingHangs) {
  using fixture::LoopbackServer;
  using namespace std::chrono_literals;
  // The handler answers whatever the panel asks for; the gateway call is dealt with before it is
  // reached.
  struct Case {
    const char* what;
    LoopbackServer::Handler answer;
    Status status;
  };
  // The handlers are built before a server exists, so they share this string and read it only when
  // a request comes in. It is filled once the port is known.
  auto base = std::make_shared<std::string>();  // the server's address, once it listens
  const std::string picture = png(8, 8);
  std::vector<Case> cases = {
      {"silent", [](const LoopbackServer::Conn& c) { c.awaitHangUp(); }, Status::Failed},
      {"slow body past the limit",
       [](const LoopbackServer::Conn& c) {
         // Declares 100 bytes, sends the 7 of "<games>" and then waits, so the body never
         // completes and only the time limit can end the request.
         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<games>");
         c.awaitHangUp();
       },
       Status::Failed},
      {"declared huge",
       [](const LoopbackServer::Conn& c) { c.send("HTTP/1.1 200 OK\r\nContent-Length: 50000000\r\n\r\n<games>"); c.awaitHangUp(); },
       Status::Failed},
      {"not found", [](const LoopbackServer::Conn& c) { c.send(fixture::response(404, "<games/>")); }, Status::Failed},
      {"slow but in time",
       [base, picture](const LoopbackServer::Conn& c) {
         // One handler serves both requests here: the picture by its path, and the feed for
         // anything else.
         if (c.path() == "/p.png") return (void)c.send(fixture::response(200, picture));
         // Late, but well inside the 400 ms limit set below, so the feed must still be accepted.
         std::this_thread::sleep_for(100ms);
         c.send(fixture::response(200, feedOf("Escape_Game", {{"Real", *base + "/p.png", *base + "/s", "1"}})));
       },
       Status::Shown},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    LoopbackServer server([answer = k.answer](const LoopbackServer::Conn& c) {
      // The shell's own call gets a good answer in every case, so a failure seen later belongs to
      // the catalogue alone.
      if (c.path() == "/amfphp/gateway.php") return (void)c.send(fixture::response(200, ""));
      answer(c);
    });
    *base = server.url("");
    shell::Settings s = fixture::testSettings();
    s.serviceHost = server.url("");
    // Far below the 5 seconds that waitReal allows, so the panel's own limit ends a silent request
    // before the test gives up.
    s.catalogueTimeoutMs = 400;
    OnlineWorld w(OnlineOptions{.net = rt::ScriptedHttp::Policy::Real, .settings = s});
    // The panel is opened only after the shell's call has settled. Any nonzero status ends the
    // wait, whichever way the call went.
    waitReal(w, [&] { return w.root().netStatus != 0; });
    w.setUpBar();
    w.openCategory(1);
    // Leaving Loading is the point of the test; a request that hung would still show Loading after
    // the wait and miss the expected status.
    waitReal(w, [&] { return w.catalogue().status() != Status::Loading; });
    EXPECT_EQ(w.catalogue().status(), k.status);
    EXPECT_FALSE(w.node("gameAll.games.moreMc.loadingMc")->visible());
  }
  // A port that refuses.
  int port;
  { LoopbackServer gone([](const LoopbackServer::Conn&) {}); port = gone.port(); }
  shell::Settings s = fixture::testSettings();
  // The server that held this port was destroyed at the end of its block, so nothing listens there
  // and connections are refused.
  s.serviceHost = "http://127.0.0.1:" + std::to_string(port);
  OnlineWorld w(OnlineOptions{.net = rt::ScriptedHttp::Policy::Real, .settings = s});
  waitReal(w, [&] { return w.root().netStatus != 0; });
  w.setUpBar();
  w.openCategory(1);
  waitReal(w, [&] { return w.catalogue().status() != Status::Loading; });
  EXPECT_EQ(w.catalogue().status(), Status::Failed);
}

// The game against servers on loopback that fail the way real ones do, for
// each request it makes: the probe at start-up, the catalogue's feed and the
// catalogue's pictures. The game binary plays with the real network (--net
// real), as a bug report replayed against a live server would. Each case ends
// within its time limit with the outcome the game promises (the probe's
// netStatus, the catalogue's status and pictures), the game answers input
// while the request is out, and no address is opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fault_server.h"
#include "support/run_process.h"

namespace fs = std::filesystem;
using fixture::Fault;
using fixture::LoopbackServer;

namespace {

// Every request of the game gives up after this long.
constexpr int kLimitMs = 1500;

// A small PNG, 2 x 2, opaque.
std::string smallPng() {
  static const unsigned char bytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00,
      0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0x11, 0xa0, 0x01, 0x44, 0x0c, 0x10, 0x0a, 0x00, 0x25,
      0x8e, 0x05, 0x01, 0x41, 0x32, 0xde, 0x47, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60,
      0x82};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string feedListing(const std::vector<std::string>& icons, const std::string& store) {
  std::string xml = "<?xml version=\"1.0\"?>\n<games><Escape_Game>";
  for (size_t i = 0; i < icons.size(); ++i)
    xml += "<data><game_name>Game " + std::to_string(i + 1) + "</game_name><icon>" + icons[i] +
           "</icon><goole_play_link>" + store + "/store/" + std::to_string(i + 1) + "</goole_play_link><id>" +
           std::to_string(i + 1) + "</id></data>";
  return xml + "</Escape_Game></games>";
}

// A server that answers as a sound service does: the probe, the feed (its
// games' pictures on the addresses given) and pictures.
struct SoundService {
  std::vector<std::string> icons;
  std::unique_ptr<LoopbackServer> server;
  SoundService() {
    server = std::make_unique<LoopbackServer>([this](const LoopbackServer::Conn& c) {
      const std::string path = c.path();
      if (path == "/amfphp/gateway.php") c.send(fixture::response(200, "ok"));
      else if (path == "/admin/new_xmlview.php") c.send(fixture::response(200, feedListing(icons, host())));
      else if (path.rfind("/icons/", 0) == 0) c.send(fixture::response(200, smallPng(), "Content-Type: image/png\r\n"));
      else c.send(fixture::response(404, "not here"));
    });
  }
  std::string host() const { return server->url(""); }
};

// Which request meets the fault.
enum class Request { Probe, Feed, Picture };

struct World {
  SoundService sound;
  std::unique_ptr<LoopbackServer> faulty;  // none for a refused connection
  std::string faultyHost;
  fs::path dir;

  World(Request request, Fault fault, const std::string& name)
      : dir(fs::temp_directory_path() / ("er-faults-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (fault == Fault::Refused) {
      faultyHost = "http://127.0.0.1:" + std::to_string(fixture::closedPort());
    } else {
      faulty = std::make_unique<LoopbackServer>([this, request, fault](const LoopbackServer::Conn& c) {
        // The feed's server answers the probe soundly, or the catalogue would not ask.
        if (request == Request::Feed && c.path() == "/amfphp/gateway.php") return (void)c.send(fixture::response(200, "ok"));
        fixture::answerWithFault(fault, c, faultyHost, sound.host());
      });
      faultyHost = faulty->url("");
    }
    // One game's picture lies behind the fault, the other's on the sound server.
    sound.icons = {(request == Request::Picture ? faultyHost : sound.host()) + "/icons/1.png", sound.host() + "/icons/2.png"};
    std::string serviceHost = request == Request::Picture ? sound.host() : faultyHost;
    // A refused feed: the probe's server is up, and sends the feed request where nothing listens.
    std::unique_ptr<LoopbackServer>& redirector = faulty;
    if (request == Request::Feed && fault == Fault::Refused) {
      const std::string gone = faultyHost;
      redirector = std::make_unique<LoopbackServer>([this, gone](const LoopbackServer::Conn& c) {
        if (c.path() == "/amfphp/gateway.php") return (void)c.send(fixture::response(200, "ok"));
        fixture::answerWithFault(Fault::RedirectToOtherPort, c, "", gone);
      });
      serviceHost = redirector->url("");
    }
    std::ofstream(dir / "settings.json") << nlohmann::json{
        {"serviceHost", serviceHost},          {"webHost", sound.host()},
        {"videoHost", sound.host()},           {"videoId", "walkthrough"},
        {"featuredGameUrl", sound.host() + "/store/featured"},
        {"storeId", "escape.room.test"},       {"probeTimeoutMs", kLimitMs},
        {"catalogueTimeoutMs", kLimitMs}}.dump();
  }
  ~World() { if (!getenv("ER_KEEP")) fs::remove_all(dir); }

  // Plays the script; the exit code.
  int play(const std::string& script) {
    std::ofstream(dir / "script.txt") << script;
    std::vector<std::string> args = {ER_GAME_EXE, "--headless", "--script", (dir / "script.txt").string(), "--out",
                                     (dir / "out").string(), "--net", "real", "--settings", (dir / "settings.json").string()};
    return support::runProcess(std::move(args), dir / "errors.txt");
  }
  nlohmann::json state(const std::string& name) const {
    std::ifstream f(dir / "out" / (name + ".json"));
    return f ? nlohmann::json::parse(f) : nlohmann::json();
  }
  std::string errors() const {
    std::ifstream f(dir / "errors.txt");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
};

// From the start menu into the room, with the probe answered.
const char* const kIntoTheRoom =
    "wait 500\n"
    "tap @gameAll.playbtn\n"
    "tap @gameAll.skipbtn\n"
    "wait 3000\n";

// The catalogue of the first category: its feed, then its pictures one by one.
const char* const kOpenTheCatalogue =
    "tap @gameAll.games.speedControl.helpBut\n"
    "tap @gameAll.games.HelpMc.mgame\n"
    "wait 300\n"
    "tap @gameAll.games.catMc.it1\n";

// While the request is out, the back key opens the exit dialog and continue
// closes it again: the game answers input.
const char* const kAnswersInput =
    "wait 300\n"
    "state out\n"
    "key back\n"
    "state dialog\n"
    "tap @gameAll.exitBg.conBtn\n"
    "state continued\n";

void expectNothingOpened(const World& w, const std::vector<std::string>& states) {
  for (const std::string& s : states) EXPECT_EQ(w.state(s)["urls"], nlohmann::json::array()) << s;
}

struct Case {
  Request request;
  fixture::FaultCase fault;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.fault.name; }

std::string caseName(const testing::TestParamInfo<Case>& info) {
  const char* req = info.param.request == Request::Probe ? "Probe" : info.param.request == Request::Feed ? "Feed" : "Picture";
  return std::string(req) + "_" + info.param.fault.name;
}

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (Request r : {Request::Probe, Request::Feed, Request::Picture})
    for (const fixture::FaultCase& f : fixture::faultCases()) out.push_back({r, f});
  return out;
}

class FaultyServer : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(FaultyServer, EndsWithinItsLimitWithItsOutcomeAndTheGameAnswersMeanwhile) {
  const Case c = GetParam();
  const Fault f = c.fault.fault;
  World w(c.request, f, caseName({c, 0}));
  const auto started = std::chrono::steady_clock::now();

  if (c.request == Request::Probe) {
    ASSERT_EQ(w.play(std::string("wait 300\nstate out\ntap @gameAll.playbtn\nstate answered\n") + "wait " +
                     std::to_string(kLimitMs + 700) + "\nstate after\n"), 0) << w.errors();
    // What the probe counts is whether an answer arrived: the status line and
    // headers of any response, even one whose body never comes.
    const bool answered = f == Fault::HeadersThenSilence || f == Fault::HugeBody || f == Fault::HugeChunkedBody ||
                          f == Fault::RedirectToOtherPort;
    EXPECT_EQ(w.state("after")["netStatus"], answered ? 1 : 2);
    EXPECT_EQ(w.state("answered")["screen"], "how") << "the start menu's play button works while the probe is out";
    expectNothingOpened(w, {"out", "answered", "after"});
  } else {
    // The feed is one request; the pictures come one after another, the faulty one first or second.
    const int within = (c.request == Request::Feed ? kLimitMs : 2 * kLimitMs) + 500 - 300;
    const std::string script = std::string(kIntoTheRoom) + kOpenTheCatalogue + kAnswersInput + "wait " +
                               std::to_string(within) + "\nstate after\n" +
                               "tap @gameAll.games.moreMc.closeBtn\nstate closed\n";
    ASSERT_EQ(w.play(script), 0) << w.errors();
    EXPECT_EQ(w.state("out")["netStatus"], 1);
    EXPECT_EQ(w.state("dialog")["backButOpt"], 1) << "the back key opens the exit dialog while the request is out";
    EXPECT_EQ(w.state("continued")["backButOpt"], 0) << "and continue closes it";
    // Those that end only at the time limit are still out behind the dialog.
    if (f == Fault::Silent || f == Fault::HeadersThenSilence || f == Fault::OneBytePerSecond) {
      EXPECT_EQ(w.state("continued")["catalogue"]["status"], "loading");
    }
    auto cat = w.state("after")["catalogue"];
    if (c.request == Request::Feed) {
      if (f == Fault::RedirectToOtherPort) {
        EXPECT_EQ(cat["status"], "shown") << cat.dump();
        EXPECT_EQ(cat["loaded"], 2);
      } else {
        EXPECT_EQ(cat["status"], "failed") << cat.dump();
        EXPECT_EQ(cat["message"], "The games could not be loaded.");
      }
    } else {
      // The picture behind the fault is given up and its frame hidden; the other shows.
      EXPECT_EQ(cat["status"], "shown") << cat.dump();
      EXPECT_EQ(cat["loaded"], f == Fault::RedirectToOtherPort ? 2 : 1) << cat.dump();
    }
    EXPECT_EQ(w.state("closed")["catalogue"]["status"], "empty") << "the panel closes";
    expectNothingOpened(w, {"out", "dialog", "continued", "after", "closed"});
  }
  // Bounded in real time too: the game never waited past its limits.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Requests, FaultyServer, testing::ValuesIn(allCases()), caseName);

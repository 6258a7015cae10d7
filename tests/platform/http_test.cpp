// HTTP against a real server on loopback, the scripted HTTP of the headless
// runner, and the headless system service. The loopback tests are the only ones
// that wait on the real clock, each with a deadline of a few seconds.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/runtime.h"
#include "headless/headless_system.h"
#include "headless/scripted_http.h"
#include "net/curl_http.h"
#include "net/curl_library.h"
#include "support/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using fixture::LoopbackServer;
using fixture::response;

// A CurlHttp whose answers wait in a queue until the test runs them, as the
// runtime's event queue would.
struct Client {
  // Holds what the service posts through the callback given to its constructor. It is declared
  // before http, so it is destroyed after it and is still there while the service shuts down.
  std::vector<std::function<void()>> queued;
  std::unique_ptr<rt::CurlHttp> http;

  // The callback captures this, so a Client has to stay where it was built; a moved one would
  // still queue into the old object.
  Client() : http(std::make_unique<rt::CurlHttp>([this](std::function<void()> fn) { queued.push_back(std::move(fn)); })) {}
  // With libcurl as that load gives it.
  explicit Client(std::shared_future<rt::CurlLoad> library)
      : http(std::make_unique<rt::CurlHttp>([this](std::function<void()> fn) { queued.push_back(std::move(fn)); },
                                            rt::kUserAgent, std::move(library))) {}

  // Takes the whole queue out before running it, so a callback that starts another request adds to
  // the next round instead of growing the vector being iterated.
  void runQueued() {
    auto q = std::move(queued);
    queued.clear();
    for (auto& fn : q) fn();
  }
  // Drives the service like the loop does until `done` holds; false after a few seconds.
  bool pumpUntil(const std::function<bool()>& done, bool deliver = true) {
    // A steady clock keeps the deadline independent of changes to the wall clock.
    auto end = Clock::now() + 5s;
    while (Clock::now() < end) {
      // Each round polls, then delivers, then checks, so `done` already sees answers that arrived
      // in the same round. With deliver false the answers stay in `queued`, which lets a test act
      // between completion and delivery.
      http->poll();
      if (deliver) runQueued();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // Runs one request to its end and also checks the rule that the callback comes from the queue
  // and not from inside get(), even for an address refused at once. Returns nullopt if no answer
  // came before pumpUntil gave up.
  std::optional<rt::HttpResult> fetch(const rt::HttpRequest& req) {
    std::optional<rt::HttpResult> got;
    http->get(req, [&](const rt::HttpResult& r) { got = r; });
    EXPECT_FALSE(got) << "answered inside get()";
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); })) << "no answer for " << req.url;
    return got;
  }
};

// The default limit of 3000 ms is shorter than pumpUntil's 5 s, so a stalled request reports its
// own timeout before the test stops waiting.
rt::HttpRequest request(std::string url, double timeoutMs = 3000, size_t maxBytes = 1 << 20, bool wantBody = true) {
  rt::HttpRequest r;
  r.url = std::move(url);
  r.timeoutMs = timeoutMs;
  r.maxBytes = maxBytes;
  r.wantBody = wantBody;
  return r;
}

// ---- CurlHttp ----

TEST(CurlHttp, CompletesWithAnyStatusAndTheBody) {
  // `ok` speaks of the transfer, not of the status: 404 and 500 are completed answers, and an
  // empty body is no failure either.
  struct Case {
    int status;
    std::string body;
  } cases[] = {{200, "hello"}, {404, "gone"}, {500, ""}};
  for (const auto& c : cases) {
    LoopbackServer server([&](const LoopbackServer::Conn& conn) { conn.send(response(c.status, c.body)); });
    Client client;
    auto r = client.fetch(request(server.url("/page")));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.body);
    // The server is new for each case, so exactly one recorded head also shows that the request
    // was not repeated.
    ASSERT_EQ(server.heads().size(), 1u);
    EXPECT_NE(server.heads()[0].find("GET /page HTTP/1.1\r\n"), std::string::npos);
    EXPECT_NE(server.heads()[0].find(std::string("User-Agent: ") + rt::kUserAgent), std::string::npos);
  }
}

TEST(CurlHttp, WithoutBodyStopsOnceTheHeadersAreIn) {
  // Headers, then a body far beyond the size limit, trickling in: neither the
  // limit nor the body matters when only completion counts.
  std::atomic<bool> cutOff{false};
  // The handler works while the test thread is busy pumping, so the flag they share is atomic. A
  // failed send is how it notices that the client has closed the connection.
  LoopbackServer server([&](const LoopbackServer::Conn& conn) {
    if (!conn.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n")) return;
    std::string chunk(16384, 'x');
    // At one 16384-byte chunk per 2 ms or more, 20 s allows about 164 MB, well short of the
    // announced 1,000,000,000 bytes. The body therefore cannot end by itself, and only the client
    // can cut it off.
    auto end = Clock::now() + 20s;
    while (Clock::now() < end) {
      if (!conn.send(chunk)) {
        cutOff = true;
        return;
      }
      std::this_thread::sleep_for(2ms);
    }
  });
  Client client;
  // The 20 s limit is longer than fetch waits, so the answer cannot be owed to the time limit. The
  // 1024-byte cap is far below the announced length, which would fail a request that wanted the
  // body.
  auto r = client.fetch(request(server.url("/probe"), 20000, 1024, false));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->status, 200);
  EXPECT_TRUE(r->body.empty());
  // Keeps polling after the answer is in, because the server learns of the closed connection only
  // when one of its later sends fails.
  EXPECT_TRUE(client.pumpUntil([&] { return cutOff.load(); })) << "the server kept sending";
}

TEST(CurlHttp, WithoutBodyCompletesEvenIfTheBodyNeverComes) {
  // Announces 100 bytes, sends none and keeps the connection open, so a client waiting for the
  // body would run into its 3000 ms limit.
  LoopbackServer server([](const LoopbackServer::Conn& conn) {
    if (conn.send("HTTP/1.1 203 Partial\r\nContent-Length: 100\r\n\r\n")) conn.awaitHangUp();
  });
  Client client;
  auto r = client.fetch(request(server.url("/probe"), 3000, 1024, false));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok) << r->error;
  EXPECT_EQ(r->status, 203);
}

TEST(CurlHttp, RefusedConnectionFails) {
  // Bound but not listening: connecting is refused, and nobody else takes the port.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port is 0 and bind lets the kernel choose a free one; getsockname then writes
  // the chosen port back into the same struct.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);

  Client client;
  // The port comes back in network byte order, hence ntohs. The socket stays open for the whole
  // fetch to keep the port reserved, and is closed before the assertion that may leave the test
  // early.
  auto r = client.fetch(request("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/"));
  ::close(fd);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_FALSE(r->error.empty());
}

TEST(CurlHttp, ServerThatNeverAnswersFailsWithinTheTimeLimit) {
  LoopbackServer server([](const LoopbackServer::Conn& conn) { conn.awaitHangUp(); });
  // Both modes must time out: without a body the request completes on the headers, and here not
  // even those arrive.
  for (bool wantBody : {true, false}) {
    Client client;
    auto r = client.fetch(request(server.url("/"), 300, 1024, wantBody));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
  }
}

TEST(CurlHttp, BodyOverTheSizeLimitFails) {
  // The limit is inclusive: 1000 bytes against a limit of 1000 pass, 5000 fail, and both ways of
  // framing the body must agree.
  struct Case {
    bool chunked;  // no length announced: only counting the bytes catches it
    size_t bodySize;
    size_t maxBytes;
    bool ok;
  } cases[] = {{false, 5000, 1000, false}, {true, 5000, 1000, false}, {false, 1000, 1000, true}, {true, 1000, 1000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.chunked ? "chunked " : "sized ") + std::to_string(c.bodySize));
    LoopbackServer server([&](const LoopbackServer::Conn& conn) {
      std::string body(c.bodySize, 'b');
      if (!c.chunked) {
        conn.send(response(200, body));
        return;
      }
      char size[32];
      // A chunk starts with its size in hexadecimal: 5000 bytes give "1388", 1000 give "3e8".
      std::snprintf(size, sizeof size, "%zx\r\n", body.size());
      // The whole body goes out as one chunk; the line break after it closes the chunk, and the
      // zero-sized chunk ends the message.
      conn.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + std::string(size) + body +
                "\r\n0\r\n\r\n");
    });
    Client client;
    auto r = client.fetch(request(server.url("/feed"), 3000, c.maxBytes));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ok, c.ok) << r->error;
    if (c.ok) EXPECT_EQ(r->body.size(), c.bodySize);
    else EXPECT_EQ(r->error, "response too large");
  }
}

TEST(CurlHttp, FollowsRedirectsOnlyToWebAddressesAndOnlyAFew) {
  // The handler needs the server's own port for the ftp redirect, but the port is known only once
  // the server exists. It is filled in right after construction, before any client connects.
  std::atomic<int> port{0};
  LoopbackServer server([&](const LoopbackServer::Conn& conn) {
    std::string p = conn.path();
    std::string self = "127.0.0.1:" + std::to_string(port.load());
    if (p == "/final") conn.send(response(200, "end"));
    else if (p == "/hop") conn.send(response(302, "", "Location: /final\r\n"));
    else if (p == "/toFile") conn.send(response(302, "", "Location: file:///etc/passwd\r\n"));
    else if (p == "/toFtp") conn.send(response(301, "", "Location: ftp://" + self + "/x\r\n"));
    else if (p.starts_with("/chain")) {
      // The number follows the six characters of "/chain" and counts down: /chain2 leads to
      // /chain1, /chain0 and then /final, which makes three redirects and four connections.
      int n = std::stoi(p.substr(6));
      conn.send(response(302, "", n == 0 ? "Location: /final\r\n" : "Location: /chain" + std::to_string(n - 1) + "\r\n"));
    } else conn.send(response(404, ""));
  });
  port = server.port();
  // Three redirects are the most that is followed. /chain3 would need a fourth to reach /final, so
  // it fails after its four /chain connections, with or without a body wanted.
  struct Case {
    std::string path;
    bool wantBody;
    bool ok;
    std::string body;
    int connections;  // a refused redirect makes none
  } cases[] = {
      {"/hop", true, true, "end", 2},     {"/hop", false, true, "", 2},     {"/chain2", true, true, "end", 4},
      {"/chain3", true, false, "", 4},    {"/chain3", false, false, "", 4}, {"/toFile", true, false, "", 1},
      {"/toFtp", false, false, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + (c.wantBody ? " with body" : " without body"));
    // One server serves all the cases and its count keeps growing, so each case looks at the
    // difference.
    int before = server.connections();
    Client client;
    auto r = client.fetch(request(server.url(c.path), 3000, 1024, c.wantBody));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ok, c.ok) << r->error;
    if (c.ok) {
      // The status reported is that of the last answer, not the 302 that led to it.
      EXPECT_EQ(r->status, 200);
      EXPECT_EQ(r->body, c.body);
    }
    EXPECT_EQ(server.connections() - before, c.connections);
  }
}

TEST(CurlHttp, RefusesOtherAddressesWithoutAnyTransfer) {
  LoopbackServer server([](const LoopbackServer::Conn& conn) { conn.send(response(200, "no")); });
  std::string port = std::to_string(server.port());
  // Besides other schemes, the list has an address with no scheme, an empty one and one with a
  // space. Most of them name the live server's port, so a wrongly accepted one would show up in
  // its connection count.
  for (const std::string& url : std::vector<std::string>{"file:///etc/passwd", "ftp://127.0.0.1:" + port + "/", "gopher://127.0.0.1:" + port + "/",
                          "127.0.0.1:" + port + "/", "", "http://127.0.0.1:" + port + "/a b"}) {
    SCOPED_TRACE(url);
    Client client;
    auto r = client.fetch(request(url));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_FALSE(r->error.empty());
    // A refused request must not linger as in flight once its failure has been delivered.
    EXPECT_EQ(client.http->inFlight(), 0u);
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(CurlHttp, EveryRequestHasATimeLimit) {
  LoopbackServer server([](const LoopbackServer::Conn& conn) { conn.send(response(200, "")); });
  // Zero, negative, NaN and infinite limits make the request fail before it connects. To libcurl
  // itself a timeout of 0 means no limit at all, so passing it through would let a request wait
  // forever.
  for (double limit : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
    Client client;
    auto r = client.fetch(request(server.url("/"), limit));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok) << limit;
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(CurlHttp, CancelledRequestNeverCallsBack) {
  std::atomic<int> hangUps{0};
  // awaitHangUp's result is added to the count, so the test can wait for the moment the server
  // sees the connection close.
  LoopbackServer silent([&](const LoopbackServer::Conn& conn) { hangUps += conn.awaitHangUp(); });
  LoopbackServer quick([](const LoopbackServer::Conn& conn) { conn.send(response(200, "late")); });
  Client client;
  int calls = 0;
  auto count = [&](const rt::HttpResult&) { ++calls; };

  // On the wire: the connection goes at once.
  rt::RequestId a = client.http->get(request(silent.url("/")), count);
  // Waits until the server has the request; cancelling earlier would test a connection that may
  // not exist yet.
  ASSERT_TRUE(client.pumpUntil([&] { return silent.requests() == 1; }));
  client.http->cancel(a);
  EXPECT_TRUE(client.pumpUntil([&] { return hangUps == 1; }));

  // Answered and queued, not yet delivered.
  rt::RequestId b = client.http->get(request(quick.url("/")), count);
  // Pumps without delivering, so the answer is known to sit in the queue when the cancel comes.
  ASSERT_TRUE(client.pumpUntil([&] { return !client.queued.empty(); }, false));
  client.http->cancel(b);
  // The queued function still runs here; it has to notice the cancel and leave the callback alone.
  client.runQueued();

  // Refused at once, cancelled before its turn.
  client.http->cancel(client.http->get(request("file:///etc/passwd"), count));
  client.runQueued();

  EXPECT_EQ(calls, 0);
  EXPECT_EQ(client.http->inFlight(), 0u);
}

TEST(CurlHttp, DestroyingTheServiceCancelsEverything) {
  std::atomic<int> hangUps{0};
  LoopbackServer silent([&](const LoopbackServer::Conn& conn) { hangUps += conn.awaitHangUp(); });
  LoopbackServer quick([](const LoopbackServer::Conn& conn) { conn.send(response(200, "late")); });
  Client client;
  int calls = 0;
  auto count = [&](const rt::HttpResult&) { ++calls; };
  client.http->get(request(silent.url("/")), count);
  client.http->get(request(quick.url("/")), count);
  // Sets up both states at once before the service goes: one answer queued but undelivered, one
  // request still open on the wire.
  ASSERT_TRUE(client.pumpUntil([&] { return !client.queued.empty() && silent.requests() == 1; }, false));

  // Only the service is destroyed. The queue belongs to Client, so the function posted earlier is
  // still there to be run.
  client.http.reset();
  client.runQueued();  // the queued answer outlives the service and must stay silent
  EXPECT_EQ(calls, 0);
  // A plain wait instead of pumpUntil, which would call poll() on the service that was just reset.
  auto end = Clock::now() + 5s;
  while (hangUps == 0 && Clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(hangUps, 1);
}

TEST(CurlHttp, RequestsAskedForBeforeLibcurlLoadsWaitForIt) {
  LoopbackServer server([](const LoopbackServer::Conn& conn) { conn.send(response(200, conn.path())); });
  std::promise<rt::CurlLoad> loading;
  // The service gets a future that is not ready yet, so the test decides when libcurl counts as
  // loaded.
  Client client(loading.get_future().share());
  std::vector<std::string> answers;
  auto keep = [&](const rt::HttpResult& r) { answers.push_back(r.ok ? r.body : "error: " + r.error); };
  client.http->get(request(server.url("/first")), keep);
  rt::RequestId cancelled = client.http->get(request(server.url("/cancelled")), keep);
  client.http->get(request("file:///etc/passwd"), keep);
  client.http->get(request(server.url("/last")), keep);
  client.http->cancel(cancelled);
  // Twenty rounds of polling and delivering give a request that does not wait every chance to show
  // itself.
  for (int i = 0; i < 20; ++i) {
    client.http->poll();
    client.runQueued();
  }
  EXPECT_TRUE(answers.empty());
  // Four asked for, one cancelled. The file address still counts, because it too is turned down
  // only after the load is done.
  EXPECT_EQ(client.http->inFlight(), 3u);
  EXPECT_EQ(server.connections(), 0);

  // Loads the real library on the test thread; the polls inside pumpUntil then start what was
  // waiting.
  loading.set_value(rt::loadCurl(rt::kCurlLibraryName));
  ASSERT_TRUE(client.pumpUntil([&] { return answers.size() == 3; })) << answers.size() << " answers";
  // The refused address fails at once; the others as the server answers.
  EXPECT_EQ(answers[0].rfind("error: only http and https", 0), 0u) << answers[0];
  // The two transfers may finish in either order, so only they are sorted; the refusal keeps its
  // place at the front.
  std::sort(answers.begin() + 1, answers.end());
  EXPECT_EQ(answers[1], "/first");
  EXPECT_EQ(answers[2], "/last");
  // Two, not three: the request cancelled while waiting must never reach the server.
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(client.http->inFlight(), 0u);
}

TEST(CurlHttp, WithoutLibcurlEveryRequestFailsSayingWhy) {
  // Two ways to fail: a library that cannot be found, and one that loads but lacks libcurl's
  // functions, for which the C math library stands in.
  struct Case {
    std::string library;
    std::string why;
  } cases[] = {{"libcurl-not-installed.so.4", "cannot load libcurl-not-installed.so.4"},
               {"libm.so.6", "libm.so.6 has no curl_version_info"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    // A failed load is reported in the result, with an empty `library` and the reason in `why`, so
    // the same value can be handed to the service below.
    rt::CurlLoad load = rt::loadCurl(c.library);
    EXPECT_FALSE(load.library);
    EXPECT_NE(load.why.find(c.why), std::string::npos) << load.why;

    std::promise<rt::CurlLoad> loading;
    Client client(loading.get_future().share());
    std::vector<std::string> errors;
    auto keep = [&](const rt::HttpResult& r) { errors.push_back(r.ok ? "ok" : r.error); };
    client.http->get(request("http://127.0.0.1:9/waited"), keep);  // asked for while it loads
    loading.set_value(load);
    // This poll sees the finished load and fails the waiting request, but only by queueing the
    // answer. The request made on the next line meets a failure already known, and both answers
    // arrive in the one runQueued().
    client.http->poll();
    client.http->get(request("http://127.0.0.1:9/after"), keep);
    EXPECT_TRUE(errors.empty()) << "answered inside get() or poll()";
    client.runQueued();
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& e : errors) EXPECT_NE(e.find(c.why), std::string::npos) << e;
    EXPECT_EQ(client.http->inFlight(), 0u);
  }
}

// ---- ScriptedHttp ----

// Runs loop turns until `done` holds or a few seconds of real time pass.
bool turnUntil(rt::Runtime& runtime, const std::function<bool()>& done) {
  // Real time bounds the wait, while the runtime's own clock moves by 1 a turn. The short sleep
  // leaves the loopback server time to work.
  auto end = Clock::now() + 5s;
  while (Clock::now() < end) {
    runtime.turn(runtime.now() + 1);
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST(ScriptedHttp, OfflineByDefaultFailsAtTheNextTurnAndRecords) {
  rt::Runtime runtime;
  rt::ScriptedHttp http(runtime);
  // Moves the clock off zero, so the time recorded with the request can be told from a default.
  runtime.advanceTo(250);
  std::optional<rt::HttpResult> got;
  http.get(request("https://service.invalid/amfphp/gateway.php", 8000, 1024, false), [&](const rt::HttpResult& r) { got = r; });
  EXPECT_FALSE(got);
  // Turning at the current time runs what is queued without moving the clock.
  runtime.turn(runtime.now());
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_FALSE(got->error.empty());

  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0].url, "https://service.invalid/amfphp/gateway.php");
  EXPECT_DOUBLE_EQ(http.requests()[0].timeMs, 250);
  EXPECT_FALSE(http.requests()[0].wantBody);
  // takeRequests() hands out what is new since it was last called, while requests() keeps the full
  // record.
  EXPECT_EQ(http.takeRequests().size(), 1u);
  EXPECT_TRUE(http.takeRequests().empty());
  EXPECT_EQ(http.requests().size(), 1u);
}

TEST(ScriptedHttp, OnlineServesTheTableOrAnEmptyBody) {
  // The process id in the name keeps test runs going on side by side from sharing the file.
  auto file = std::filesystem::temp_directory_path() / ("er_feed_" + std::to_string(::getpid()) + ".xml");
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // serveFile reads it.
  std::ofstream(file) << "<games/>";
  rt::Runtime runtime;
  rt::ScriptedHttp http(runtime);
  http.setPolicy(rt::ScriptedHttp::Policy::Online);
  http.serveFile("https://service.invalid/admin/new_xmlview.php", file);
  // Removed before any request is made: the content must have been read when it was registered.
  // The same path then serves as the missing file that makes serveFile throw.
  std::filesystem::remove(file);
  http.serve("https://service.invalid/big", std::string(2000, 'x'));
  EXPECT_THROW(http.serveFile("https://service.invalid/x", file), std::runtime_error);

  // An address not in the table still answers 200 with an empty body. The size limit applies to
  // scripted answers too, so 2000 bytes against 1000 fail, and a file address is refused even when
  // online.
  struct Case {
    rt::HttpRequest req;
    bool ok;
    std::string body;
  } cases[] = {
      {request("https://service.invalid/admin/new_xmlview.php"), true, "<games/>"},
      {request("https://service.invalid/admin/new_xmlview.php", 8000, 1024, false), true, ""},
      {request("https://service.invalid/amfphp/gateway.php"), true, ""},
      {request("https://service.invalid/big", 8000, 1000), false, ""},
      {request("file:///etc/passwd"), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.req.url);
    std::optional<rt::HttpResult> got;
    http.get(c.req, [&](const rt::HttpResult& r) { got = r; });
    EXPECT_FALSE(got);
    runtime.turn(runtime.now());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->ok, c.ok) << got->error;
    if (c.ok) {
      EXPECT_EQ(got->status, 200);
      EXPECT_EQ(got->body, c.body);
    }
  }
}

TEST(ScriptedHttp, CancelSuppressesTheAnswerInEveryPolicy) {
  std::atomic<int> hangUps{0};
  LoopbackServer silent([&](const LoopbackServer::Conn& conn) { hangUps += conn.awaitHangUp(); });
  rt::Runtime runtime;
  rt::ScriptedHttp http(runtime);
  int calls = 0;
  auto count = [&](const rt::HttpResult&) { ++calls; };
  for (auto p : {rt::ScriptedHttp::Policy::Offline, rt::ScriptedHttp::Policy::Online}) {
    http.setPolicy(p);
    // Cancelled before the turn that would deliver the answer, so the turn that follows must find
    // nothing to call.
    http.cancel(http.get(request("https://service.invalid/"), count));
    runtime.turn(runtime.now());
  }
  http.setPolicy(rt::ScriptedHttp::Policy::Real);
  rt::RequestId id = http.get(request(silent.url("/")), count);
  ASSERT_TRUE(turnUntil(runtime, [&] { return silent.requests() == 1; }));
  http.cancel(id);
  EXPECT_TRUE(turnUntil(runtime, [&] { return hangUps == 1; }));
  EXPECT_EQ(calls, 0);
  // One for each policy: cancelling stops the answer but does not erase the record.
  EXPECT_EQ(http.requests().size(), 3u);
}

TEST(ScriptedHttp, RealGoesOverTheNetworkThroughTheEventQueue) {
  LoopbackServer server([](const LoopbackServer::Conn& conn) { conn.send(response(200, "real")); });
  rt::Runtime runtime;
  rt::ScriptedHttp http(runtime);
  http.setPolicy(rt::ScriptedHttp::parsePolicy("real"));
  std::optional<rt::HttpResult> got;
  http.get(request(server.url("/")), [&](const rt::HttpResult& r) { got = r; });
  // Nothing here polls the network by hand; the runtime's turns alone must drive the transfer and
  // deliver its answer.
  ASSERT_TRUE(turnUntil(runtime, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->body, "real");
  EXPECT_EQ(http.requests().size(), 1u);
  EXPECT_THROW(rt::ScriptedHttp::parsePolicy("flaky"), std::invalid_argument);
}

// ---- HeadlessSystem ----

TEST(HeadlessSystem, OpensOnlyWebAddresses) {
  rt::Runtime runtime;
  rt::HeadlessSystem sys(runtime);
  struct Case {
    std::string url;
    bool opens;
  } cases[] = {
      {"https://service.invalid/admin/?page=counter&id=7", true},
      {"http://store.invalid/featured", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://store.invalid/", false},
      {"", false},
  };
  std::vector<std::string> expected;
  // Collects the accepted addresses in order, so the comparison below also catches one that is
  // changed, swapped or listed twice.
  for (const auto& c : cases) {
    EXPECT_EQ(sys.openUrl(c.url), c.opens) << c.url;
    if (c.opens) expected.push_back(c.url);
  }
  EXPECT_EQ(sys.takeUrls(), expected);
  EXPECT_TRUE(sys.takeUrls().empty());
  // The file, javascript, ftp and empty addresses are kept in a list of their own.
  EXPECT_EQ(sys.refusedUrls().size(), 4u);
}

TEST(HeadlessSystem, ExitAndLeaveEndTheRunOnce) {
  {
    rt::Runtime runtime;
    rt::HeadlessSystem sys(runtime);
    sys.exit(3);
    // The first ending wins: leaving after exit(3) changes neither the code nor the recorded
    // ending.
    sys.leave();
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(runtime.exitCode(), 3);
    EXPECT_EQ(sys.ending(), rt::HeadlessSystem::Ending::Exit);
  }
  {
    rt::Runtime runtime;
    auto owned = std::make_unique<rt::HeadlessSystem>(runtime);
    // Taken before the pointer is moved into the services. Moving a unique_ptr leaves the object
    // where it is, so the reference stays valid as long as the runtime keeps the service.
    rt::HeadlessSystem& sys = *owned;
    runtime.services().system = std::move(owned);
    runtime.keyDown(rt::Key::Back);  // nobody consumes it: the system leaves
    runtime.turn(runtime.now());
    EXPECT_TRUE(runtime.quitRequested());
    EXPECT_EQ(runtime.exitCode(), 0);
    EXPECT_EQ(sys.ending(), rt::HeadlessSystem::Ending::Leave);
  }
}

}  // namespace

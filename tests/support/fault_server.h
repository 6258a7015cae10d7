#pragma once
// Servers on loopback that fail the way real ones do: refused, silent, stopping
// after the headers, one byte a second, endless bodies and headers, broken
// status lines and garbage, and redirects to other schemes, another port or
// themselves. Each answer is bounded in bytes and time and ends as soon as the
// client hangs up.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_server.h"

namespace fixture {

enum class Fault {
  Refused,               // nothing listens on the port
  Silent,                // takes the connection and the request, never answers
  HeadersThenSilence,    // a 200 with its length, then no body
  OneBytePerSecond,      // a whole answer, one byte a second
  HugeBody,              // a 200 announcing 1 GB and sending it
  HugeChunkedBody,       // a 200 sending chunks without end
  HugeHeaders,           // a status line, then header lines without end
  MalformedStatus,       // "HTTP/1.1 2OO OK"
  Garbage,               // bytes that are no HTTP at all
  RedirectToFile,        // 302 to file:///etc/passwd
  RedirectToJavascript,  // 302 to javascript:
  RedirectToOtherPort,   // 302 to the same path on a sound server's port
  RedirectLoop,          // 302 to itself
};

struct FaultCase {
  Fault fault;
  const char* name;
};

inline const std::vector<FaultCase>& faultCases() {
  static const std::vector<FaultCase> cases = {
      {Fault::Refused, "Refused"},
      {Fault::Silent, "Silent"},
      {Fault::HeadersThenSilence, "HeadersThenSilence"},
      {Fault::OneBytePerSecond, "OneBytePerSecond"},
      {Fault::HugeBody, "HugeBody"},
      {Fault::HugeChunkedBody, "HugeChunkedBody"},
      {Fault::HugeHeaders, "HugeHeaders"},
      {Fault::MalformedStatus, "MalformedStatus"},
      {Fault::Garbage, "Garbage"},
      {Fault::RedirectToFile, "RedirectToFile"},
      {Fault::RedirectToJavascript, "RedirectToJavascript"},
      {Fault::RedirectToOtherPort, "RedirectToOtherPort"},
      {Fault::RedirectLoop, "RedirectLoop"},
  };
  return cases;
}

// Answers one request as the fault says. `self` is the server's own address
// (scheme, host, port) and `other` a sound server's, for the redirects.
inline void answerWithFault(Fault f, const LoopbackServer::Conn& c, const std::string& self, const std::string& other) {
  using namespace std::chrono_literals;
  const auto giveUpAt = Clock::now() + 20s;  // no answer runs longer, whatever the client does
  auto redirect = [&](const std::string& to) {
    c.send("HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  };
  switch (f) {
    case Fault::Refused:
      return;
    case Fault::Silent:
      c.awaitHangUp();
      return;
    case Fault::HeadersThenSilence:
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n");
      c.awaitHangUp();
      return;
    case Fault::OneBytePerSecond: {
      const std::string answer = response(200, "<games></games>");
      for (size_t i = 0; i < answer.size() && Clock::now() < giveUpAt; ++i) {
        if (!c.send(answer.substr(i, 1))) return;
        for (int t = 0; t < 100 && !*c.stop; ++t) std::this_thread::sleep_for(10ms);
      }
      return;
    }
    case Fault::HugeBody: {
      if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n")) return;
      const std::string block(64 << 10, 'x');
      for (int i = 0; i < 4096 && Clock::now() < giveUpAt; ++i)
        if (!c.send(block)) return;
      return;
    }
    case Fault::HugeChunkedBody: {
      if (!c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) return;
      const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
      for (int i = 0; i < 4096 && Clock::now() < giveUpAt; ++i)
        if (!c.send(chunk)) return;
      return;
    }
    case Fault::HugeHeaders: {
      if (!c.send("HTTP/1.1 200 OK\r\n")) return;
      const std::string line = "X-Filler: " + std::string(1000, 'h') + "\r\n";
      for (int i = 0; i < 65536 && Clock::now() < giveUpAt; ++i)
        if (!c.send(line)) return;
      return;
    }
    case Fault::MalformedStatus:
      c.send("HTTP/1.1 2OO OK\r\nContent-Length: 15\r\nConnection: close\r\n\r\n<games></games>");
      return;
    case Fault::Garbage: {
      static const char kGarbage[] = "\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\xff\xfe garbage \0\r\n\r\n\x80\x81";
      c.send(std::string(kGarbage, sizeof kGarbage - 1));
      return;
    }
    case Fault::RedirectToFile:
      return redirect("file:///etc/passwd");
    case Fault::RedirectToJavascript:
      return redirect("javascript:alert(1)");
    case Fault::RedirectToOtherPort:
      return redirect(other + c.path());
    case Fault::RedirectLoop:
      return redirect(self + c.path());
  }
}

// A port on loopback where nothing listens (it did a moment ago).
inline int closedPort() {
  LoopbackServer gone([](const LoopbackServer::Conn&) {});
  return gone.port();
}

}  // namespace fixture

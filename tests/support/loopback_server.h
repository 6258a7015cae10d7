#pragma once
// An HTTP server on loopback for the tests that need a real peer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fixture {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;


// An HTTP server on 127.0.0.1 with a port of its own, answering one connection
// at a time on its thread with a handler given by the test.
class LoopbackServer {
 public:
  struct Conn {
    int fd;
    std::string head;  // request line and headers
    const std::atomic<bool>* stop;

    std::string path() const {
      size_t a = head.find(' ');
      size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
      return b == std::string::npos ? "" : head.substr(a + 1, b - a - 1);
    }
    // False once the client has hung up (or the server is stopping).
    bool send(std::string_view s) const {
      while (!s.empty()) {
        if (*stop) return false;
        ssize_t n = ::send(fd, s.data(), s.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
          s.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
          pollfd p{fd, POLLOUT, 0};
          ::poll(&p, 1, 10);
        } else {
          return false;
        }
      }
      return true;
    }
    // Reads until the client hangs up; false if it did not within a few seconds.
    bool awaitHangUp() const {
      auto end = Clock::now() + 5s;
      char buf[4096];
      while (!*stop && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
      }
      return false;
    }
  };
  using Handler = std::function<void(const Conn&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 8) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(listen_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }
  int connections() const { return connections_; }
  // Connections whose request arrived whole and went to the handler.
  int requests() const { return requests_; }
  std::vector<std::string> heads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heads_;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      Conn c{fd, readHead(fd), &stop_};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        heads_.push_back(c.head);
      }
      if (!c.head.empty()) {
        ++requests_;
        handler_(c);
      }
      ::close(fd);
    }
  }
  std::string readHead(int fd) const {
    std::string head;
    char buf[1024];
    auto end = Clock::now() + 2s;
    while (!stop_ && Clock::now() < end && head.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return "";
      head.append(buf, static_cast<size_t>(n));
    }
    return head;
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
  std::thread thread_;
};

inline std::string response(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

}  // namespace fixture

#pragma once
// HTTP GET over libcurl's multi interface. Nothing here blocks: poll() moves
// every transfer along without waiting and hands finished ones to the poster,
// so callbacks run as events of a loop turn, never inside get() or poll().
//
// libcurl itself loads on a thread of its own (curl_library.h): requests
// asked for before it is there wait for it, and start at the first poll()
// after; without it every request fails, saying why.
//
// Only http and https are fetched (redirects included, at most 3). Every
// request ends within its time limit; a body over maxBytes fails with
// "response too large". A request with wantBody false stops as soon as the
// status line and headers have arrived and completes with that status.

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/curl_library.h"
#include "services/http_callbacks.h"
#include "services/http.h"

namespace rt {

inline constexpr const char* kUserAgent = "EscapeRoom/1.0";

class CurlHttp : public HttpService {
 public:
  // Queues a closure to run at a later loop turn (Runtime::post natively).
  using Post = std::function<void(std::function<void()>)>;

  // With the program's libcurl, whose loading starts now if it has not.
  explicit CurlHttp(Post post, std::string userAgent = kUserAgent);
  // With the load given: requests wait until it is over (programCurl() until
  // startProgramCurl() has been called and the library has loaded).
  CurlHttp(Post post, std::string userAgent, std::shared_future<CurlLoad> library);
  // Aborts every transfer; none of their callbacks runs.
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  RequestId get(const HttpRequest& req, std::function<void(const HttpResult&)> done) override;
  void cancel(RequestId id) override;

  // Call once per loop turn (Runtime::addPoller).
  void poll();
  // Requests not yet answered: on the wire, or waiting for libcurl.
  size_t inFlight() const { return transfers_.size() + waiting_.size(); }

 private:
  struct Transfer;

  bool loaded();
  void start(RequestId id, const HttpRequest& req);
  void failLater(RequestId id, std::string error);
  void drop(RequestId id);

  Post post_;
  std::string userAgent_;
  std::shared_future<CurlLoad> loading_;
  bool settled_ = false;  // loading_ is over, and what follows is set
  std::shared_ptr<const CurlLibrary> curl_;  // null: none, for the reason in unavailable_
  std::string unavailable_;
  void* multi_ = nullptr;  // CURLM*, kept out of the header
  std::vector<std::pair<RequestId, HttpRequest>> waiting_;  // asked for before libcurl was there, in order
  RequestId nextId_ = 1;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers_;
  HttpCallbacks callbacks_;
};

}  // namespace rt

#pragma once
// HTTP GET over libcurl's multi interface. Nothing here blocks: poll() moves
// every transfer along without waiting and hands finished ones to the poster,
// so callbacks run as events of a loop turn, never inside get() or poll().
//
// Only http and https are fetched (redirects included, at most 3). Every
// request ends within its time limit; a body over maxBytes fails with
// "response too large". A request with wantBody false stops as soon as the
// status line and headers have arrived and completes with that status.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "services/http_callbacks.h"
#include "services/http.h"

namespace rt {

inline constexpr const char* kUserAgent = "EscapeRoom/1.0";

class CurlHttp : public HttpService {
 public:
  // Queues a closure to run at a later loop turn (Runtime::post natively).
  using Post = std::function<void(std::function<void()>)>;

  // Throws std::runtime_error when libcurl cannot be set up.
  explicit CurlHttp(Post post, std::string userAgent = kUserAgent);
  // Aborts every transfer; none of their callbacks runs.
  ~CurlHttp() override;
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  RequestId get(const HttpRequest& req, std::function<void(const HttpResult&)> done) override;
  void cancel(RequestId id) override;

  // Call once per loop turn (Runtime::addPoller).
  void poll();
  // Transfers still on the wire.
  size_t inFlight() const { return transfers_.size(); }

 private:
  struct Transfer;

  void failLater(RequestId id, std::string error);
  void drop(RequestId id);

  Post post_;
  std::string userAgent_;
  void* multi_ = nullptr;  // CURLM*, kept out of the header
  RequestId nextId_ = 1;
  std::unordered_map<RequestId, std::unique_ptr<Transfer>> transfers_;
  HttpCallbacks callbacks_;
};

}  // namespace rt

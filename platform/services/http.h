#pragma once
// HTTP GET with a time limit and a size limit. The answer arrives later, as an
// event on the one thread; it never blocks the caller.

#include <cstdint>
#include <functional>
#include <string>

namespace rt {

struct HttpResult {
  bool ok = false;      // the request completed (any status)
  int status = 0;       // HTTP status when ok
  std::string body;     // empty when not asked for
  std::string error;    // why it failed, when not ok
};

struct HttpRequest {
  std::string url;
  double timeoutMs = 8000;
  size_t maxBytes = 1 << 20;
  bool wantBody = true;  // false: only whether it completes counts
};

using RequestId = uint64_t;

class HttpService {
 public:
  virtual ~HttpService() = default;
  virtual RequestId get(const HttpRequest& req, std::function<void(const HttpResult&)> done) = 0;
  // The callback of a cancelled request never runs.
  virtual void cancel(RequestId id) = 0;
};

}  // namespace rt

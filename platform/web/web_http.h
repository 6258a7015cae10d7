#pragma once
// HTTP GET in the browser: fetch with an AbortController through http.js.
// Every request ends within its time limit; a body over maxBytes fails with
// "response too large"; with wantBody false a request completes as soon as
// the status and headers arrive, and it asks in no-cors mode, so a server that
// sends no CORS headers still counts as reachable (its status reads 0). The
// page calls back between frames; the answer is posted to the runtime, so the
// caller's callback runs in a loop turn, never inside get().

#include <functional>
#include <string>

#include "services/http_callbacks.h"
#include "services/http.h"

namespace rt {

class WebHttp final : public HttpService {
 public:
  using Post = std::function<void(std::function<void()>)>;

  explicit WebHttp(Post post);
  // Aborts every request; none of their callbacks runs.
  ~WebHttp() override;
  WebHttp(const WebHttp&) = delete;
  WebHttp& operator=(const WebHttp&) = delete;

  RequestId get(const HttpRequest& req, std::function<void(const HttpResult&)> done) override;
  void cancel(RequestId id) override;

  // The service the page's answers go to (the last one made).
  static WebHttp* current();
  // From http.js: the request ended.
  void finished(RequestId id, HttpResult result);

 private:
  void failLater(RequestId id, std::string error);

  Post post_;
  HttpCallbacks callbacks_;
  RequestId next_ = 1;
};

}  // namespace rt

/*
 * Carries GET requests to the page and its answers back. The callback is filed under a new id
 * before the page is called; the exported function at the end builds a result and hands it to the
 * current service, which posts it if that id is still owed. Requests refused here are posted as
 * failures too, so callers have one path to handle.
 */
#include "web_http.h"

#include <cmath>
#include <algorithm>

#include "page_js.h"
#include "services/system.h"

namespace rt {

namespace {
WebHttp* g_current = nullptr;
constexpr double kMaxTimeoutMs = 10 * 60 * 1000.0;
}  // namespace

WebHttp::WebHttp(Post post) : post_(std::move(post)) { g_current = this; }

WebHttp::~WebHttp() {
  if (g_current == this) g_current = nullptr;
  // The page's fetches are aborted; their answers would find no one.
  for (RequestId id = 1; id < next_; ++id)
    if (callbacks_.remove(id)) er_http_cancel(static_cast<double>(id));
}

WebHttp* WebHttp::current() { return g_current; }

void WebHttp::failLater(RequestId id, std::string error) {
  HttpResult r;
  r.error = std::move(error);
  post_(callbacks_.answer(id, std::move(r)));
}

RequestId WebHttp::get(const HttpRequest& req, std::function<void(const HttpResult&)> done) {
  RequestId id = next_++;
  callbacks_.add(id, std::move(done));
  if (!isWebAddress(req.url)) {
    failLater(id, "only http and https addresses are fetched: " + req.url);
    return id;
  }
  // The negated comparison refuses NaN along with zero and negative limits.
  if (!(req.timeoutMs > 0) || !std::isfinite(req.timeoutMs)) {
    failLater(id, "invalid time limit for " + req.url);
    return id;
  }
  // Capped, then rounded up so that a small positive limit does not become 0: 0.4 gives 1, 1500.2
  // gives 1501 and 3600000 gives 600000.
  double timeout = std::ceil(std::min(req.timeoutMs, kMaxTimeoutMs));
  er_http_get(static_cast<double>(id), req.url.c_str(), timeout, static_cast<double>(req.maxBytes),
              req.wantBody ? 1 : 0);
  return id;
}

void WebHttp::cancel(RequestId id) {
  if (callbacks_.remove(id)) er_http_cancel(static_cast<double>(id));
}

void WebHttp::finished(RequestId id, HttpResult result) {
  if (!callbacks_.owed(id)) return;
  post_(callbacks_.answer(id, std::move(result)));
}

}  // namespace rt

extern "C" EMSCRIPTEN_KEEPALIVE void er_web_http_done(double id, int ok, int status, const char* body, int length,
                                                      const char* error) {
  rt::WebHttp* http = rt::WebHttp::current();
  if (!http) return;
  rt::HttpResult r;
  r.ok = ok != 0;
  r.status = status;
  // Copied by length, so zero bytes inside the body survive.
  if (body && length > 0) r.body.assign(body, static_cast<size_t>(length));
  if (!r.ok && error) r.error = error;
  http->finished(static_cast<rt::RequestId>(id), std::move(r));
}

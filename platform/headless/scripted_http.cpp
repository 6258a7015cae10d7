/*
 * Each request is logged with the runtime's clock and its callback filed under our own id before
 * the policy picks where the answer comes from. Scripted answers are worked out at once and
 * posted; real ones come from a curl service that the runtime's poller drives. Both end in the
 * same callback table, so the caller sees one kind of id.
 */
#include "scripted_http.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "services/system.h"

namespace rt {

ScriptedHttp::Policy ScriptedHttp::parsePolicy(std::string_view name) {
  if (name == "offline") return Policy::Offline;
  if (name == "online") return Policy::Online;
  if (name == "real") return Policy::Real;
  throw std::invalid_argument("unknown network policy \"" + std::string(name) + "\" (offline, online or real)");
}

ScriptedHttp::ScriptedHttp(Runtime& runtime) : rt_(runtime), self_(std::make_shared<ScriptedHttp*>(this)) {
  // The poller holds only a weak pointer: once this object is gone the lock fails and the poll
  // does nothing.
  runtime.addPoller([alive = std::weak_ptr<ScriptedHttp*>(self_)] {
    // The runner paces its clock to the real one while requests are on the
    // wire (realPending), so its waits let real answers arrive.
    if (auto self = alive.lock(); self && (*self)->real_) (*self)->real_->poll();
  });
}

ScriptedHttp::~ScriptedHttp() {
  callbacks_.clear();
  real_.reset();
}

void ScriptedHttp::serve(std::string url, std::string body) { bodies_[std::move(url)] = std::move(body); }

void ScriptedHttp::serveFile(std::string url, const std::filesystem::path& file) {
  // With an error code the check returns false instead of throwing, so a missing file or a
  // directory reaches the throw below, which names it.
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error(file.string() + ": cannot read the response for " + url);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error(file.string() + ": cannot read the response for " + url);
  serve(std::move(url), text.str());
}

HttpResult ScriptedHttp::scriptedAnswer(const HttpRequest& req) const {
  HttpResult r;
  // Checked before the policy, so a non-web address gets this error even when offline.
  if (!isWebAddress(req.url)) {
    r.error = "only http and https addresses are fetched: " + req.url;
    return r;
  }
  if (policy_ == Policy::Offline) {
    r.error = "offline";
    return r;
  }
  auto it = bodies_.find(req.url);
  const std::string empty;
  const std::string& body = it == bodies_.end() ? empty : it->second;
  // A body of exactly maxBytes passes: with a limit of 10, 10 bytes are answered and 11 refused.
  if (req.wantBody && body.size() > req.maxBytes) {
    r.error = "response too large";
    return r;
  }
  r.ok = true;
  r.status = 200;
  if (req.wantBody) r.body = body;
  return r;
}

RequestId ScriptedHttp::get(const HttpRequest& req, std::function<void(const HttpResult&)> done) {
  RequestId id = nextId_++;
  requests_.push_back({id, req.url, rt_.now(), req.wantBody});
  callbacks_.add(id, std::move(done));
  if (policy_ != Policy::Real) {
    // The answer is fixed here; a later serve() or setPolicy() does not change it.
    rt_.post(callbacks_.answer(id, scriptedAnswer(req)));
    return id;
  }
  if (!real_) real_ = std::make_unique<CurlHttp>([this](std::function<void()> fn) { rt_.post(std::move(fn)); });
  // Our own callbacks decide; the real service is dropped with us, so `this` holds.
  realIds_[id] = real_->get(req, [this, id](const HttpResult& r) {
    // Erased before the callback runs, so realPending() no longer counts this request there.
    realIds_.erase(id);
    callbacks_.answer(id, r)();
  });
  return id;
}

void ScriptedHttp::cancel(RequestId id) {
  callbacks_.remove(id);
  // Looks at the id, not the policy, which may have changed since the request was sent.
  if (auto it = realIds_.find(id); it != realIds_.end()) {
    real_->cancel(it->second);
    realIds_.erase(it);
  }
}

std::vector<ScriptedHttp::Request> ScriptedHttp::takeRequests() {
  // The log stays whole and only the mark moves: with 5 logged and 3 taken, this returns the last
  // 2.
  std::vector<Request> out(requests_.begin() + static_cast<std::ptrdiff_t>(taken_), requests_.end());
  taken_ = requests_.size();
  return out;
}

}  // namespace rt

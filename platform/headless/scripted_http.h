#pragma once
// HTTP for the headless runner and tests: records every request and answers by
// a policy the runner sets. Answers always arrive through the runtime's event
// queue at a later turn, never inside get().
//
//   offline  every request fails (the default, so runs never depend on a network)
//   online   every request completes with status 200 and the body served for its
//            address, or an empty one
//   real     requests go out over the network (for tests against a real server)

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/runtime.h"
#include "net/curl_http.h"
#include "services/http_callbacks.h"
#include "services/http.h"

namespace rt {

class ScriptedHttp : public HttpService {
 public:
  enum class Policy { Offline, Online, Real };
  // Throws std::invalid_argument for anything but "offline", "online", "real".
  static Policy parsePolicy(std::string_view name);

  struct Request {
    RequestId id = 0;
    std::string url;
    double timeMs = 0;  // the runtime's clock when it was sent
    bool wantBody = true;
  };

  explicit ScriptedHttp(Runtime& runtime);
  ~ScriptedHttp() override;
  ScriptedHttp(const ScriptedHttp&) = delete;
  ScriptedHttp& operator=(const ScriptedHttp&) = delete;

  // Applies to requests sent from now on.
  void setPolicy(Policy p) { policy_ = p; }
  Policy policy() const { return policy_; }

  // What `online` answers for this exact address.
  void serve(std::string url, std::string body);
  // The same with a file's contents, read now; throws std::runtime_error
  // naming the file when it cannot be read.
  void serveFile(std::string url, const std::filesystem::path& file);

  RequestId get(const HttpRequest& req, std::function<void(const HttpResult&)> done) override;
  void cancel(RequestId id) override;

  const std::vector<Request>& requests() const { return requests_; }
  // Whether a request is out on the real network and not yet answered.
  bool realPending() const { return !realIds_.empty(); }
  // The requests sent since the last call, for the runner's state files.
  std::vector<Request> takeRequests();

 private:
  HttpResult scriptedAnswer(const HttpRequest& req) const;

  Runtime& rt_;
  Policy policy_ = Policy::Offline;
  std::unordered_map<std::string, std::string> bodies_;
  std::vector<Request> requests_;
  size_t taken_ = 0;
  RequestId nextId_ = 1;
  HttpCallbacks callbacks_;
  std::unique_ptr<CurlHttp> real_;  // made on the first real request
  std::unordered_map<RequestId, RequestId> realIds_;
  std::shared_ptr<ScriptedHttp*> self_;  // lets the runtime's poller outlive us safely
};

}  // namespace rt

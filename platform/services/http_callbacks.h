#pragma once
// The callbacks of requests still owed an answer. An answer goes into the
// runtime's queue as a closure that looks its callback up only when it runs, so
// a request cancelled after its answer was queued, or a service destroyed in the
// meantime, never calls back.

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "services/http.h"

namespace rt {

class HttpCallbacks {
 public:
  using Done = std::function<void(const HttpResult&)>;

  HttpCallbacks() = default;
  HttpCallbacks(const HttpCallbacks&) = delete;
  HttpCallbacks& operator=(const HttpCallbacks&) = delete;

  void add(RequestId id, Done done) { (*owed_)[id] = std::move(done); }
  // False when the request was already answered or cancelled.
  bool remove(RequestId id) { return owed_->erase(id) > 0; }
  bool owed(RequestId id) const { return owed_->count(id) > 0; }
  void clear() { owed_->clear(); }

  // Runs the request's callback with `result` if it is still owed by then.
  std::function<void()> answer(RequestId id, HttpResult result) const {
    return [owed = owed_, id, result = std::move(result)] {
      auto it = owed->find(id);
      if (it == owed->end()) return;
      Done done = std::move(it->second);
      owed->erase(it);
      if (done) done(result);
    };
  }

 private:
  std::shared_ptr<std::unordered_map<RequestId, Done>> owed_ =
      std::make_shared<std::unordered_map<RequestId, Done>>();
};

}  // namespace rt

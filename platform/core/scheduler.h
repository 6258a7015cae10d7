#pragma once
// Time on the one thread: repeating timers, intervals and one-shot delays, fired
// in due-time order (ties in the order they were scheduled) on a clock that the
// backend drives. Nothing here sleeps or starts a thread.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "events.h"

namespace rt {

class Node;
class Scheduler;

using TaskId = uint64_t;

// A repeating timer: fires every `delay` ms, `repeatCount` times (0: without end),
// between start() and stop().
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  Timer(Scheduler& s, double delayMs, int repeatCount) : sched_(&s), delay_(delayMs), repeat_(repeatCount) {}
  ~Timer();
  void start();
  void stop();
  void reset() { stop(); count_ = 0; }
  bool running() const { return task_ != 0; }
  int currentCount() const { return count_; }
  double delay() const { return delay_; }
  int repeatCount() const { return repeat_; }
  void onTick(HandlerKey key, std::function<void()> fn);
  void offTick(const HandlerKey& key);
  void onComplete(HandlerKey key, std::function<void()> fn);

 private:
  void fire();
  struct Entry {
    HandlerKey key;
    std::shared_ptr<std::function<void()>> fn;
  };
  Scheduler* sched_;
  double delay_;
  int repeat_;
  int count_ = 0;
  TaskId task_ = 0;
  std::vector<Entry> ticks_, completes_;
};

class Scheduler {
 public:
  double now() const { return now_; }
  // One-shot delay.
  TaskId setTimeout(double ms, std::function<void()> fn, std::weak_ptr<Node> guard = {});
  // Repeating interval; clear() cancels it.
  TaskId setInterval(double ms, std::function<void()> fn, std::weak_ptr<Node> guard = {});
  void clear(TaskId id);
  bool pending(TaskId id) const { return tasks_.count(id) != 0; }
  std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount = 0) {
    return std::make_shared<Timer>(*this, delayMs, repeatCount);
  }

  // Earliest due time, or +infinity.
  double nextDue() const;
  // Fires everything due at or before `t`, each with the clock at its due time,
  // then sets the clock to `t`.
  void runUntil(double t);
  size_t size() const { return tasks_.size(); }
  // The guards of the one-shot delays still to fire (each once, those alive):
  // whose pending work they are.
  std::vector<std::shared_ptr<Node>> delayGuards() const;

 private:
  friend class Timer;
  struct Task {
    double due;
    double period;  // 0 for one-shot
    std::function<void()> fn;
    std::weak_ptr<Node> guard;
    bool guarded;
  };
  TaskId schedule(double delay, double period, std::function<void()> fn, std::weak_ptr<Node> guard);

  double now_ = 0;
  TaskId nextId_ = 1;
  std::map<TaskId, Task> tasks_;
  // (due, id): ids grow, so ties fire in scheduling order.
  std::map<std::pair<double, TaskId>, TaskId> queue_;
};

}  // namespace rt

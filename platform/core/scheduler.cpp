/*
 * Keeps each pending task in two maps: tasks_ by id, which owns the callback, and queue_ by due
 * time, which gives the firing order. The queue key is rebuilt from the task's due time when a
 * task is cleared, so the two must change together. A Timer is one repeating task on top of this,
 * whose callback leads to fire().
 */
#include "scheduler.h"

#include <algorithm>
#include <limits>

#include "node.h"

namespace rt {

TaskId Scheduler::schedule(double delay, double period, std::function<void()> fn, std::weak_ptr<Node> guard) {
  TaskId id = nextId_++;
  double due = now_ + std::max(0.0, delay);
  // An empty guard also reports expired(), so this flag is what lets tasks without a guard fire.
  bool guarded = assigned(guard);
  tasks_.emplace(id, Task{due, period, std::move(fn), std::move(guard), guarded});
  queue_.emplace(std::make_pair(due, id), id);
  return id;
}

TaskId Scheduler::setTimeout(double ms, std::function<void()> fn, std::weak_ptr<Node> guard) {
  return schedule(ms, 0, std::move(fn), std::move(guard));
}

TaskId Scheduler::setInterval(double ms, std::function<void()> fn, std::weak_ptr<Node> guard) {
  // An interval shorter than a millisecond would never let the clock move on.
  double period = std::max(1.0, ms);
  return schedule(period, period, std::move(fn), std::move(guard));
}

void Scheduler::clear(TaskId id) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return;
  queue_.erase(std::make_pair(it->second.due, id));
  tasks_.erase(it);
}

std::vector<std::shared_ptr<Node>> Scheduler::delayGuards() const {
  std::vector<std::shared_ptr<Node>> out;
  for (const auto& [id, t] : tasks_) {
    if (t.period != 0 || !t.guarded) continue;
    if (auto n = t.guard.lock(); n && std::find(out.begin(), out.end(), n) == out.end()) out.push_back(std::move(n));
  }
  return out;
}

double Scheduler::nextDue() const {
  return queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.begin()->first.first;
}

void Scheduler::runUntil(double t) {
  while (!queue_.empty() && queue_.begin()->first.first <= t) {
    auto [key, id] = *queue_.begin();
    queue_.erase(queue_.begin());
    auto it = tasks_.find(id);
    if (it == tasks_.end()) continue;
    Task& task = it->second;
    // The clock stands at the due time during the callback: in runUntil(100), a task due at 40
    // that sets a delay of 30 gets 70, which still fires in this call.
    now_ = std::max(now_, key.first);
    if (task.guarded && task.guard.expired()) {
      tasks_.erase(it);
      continue;
    }
    std::function<void()> fn;
    if (task.period > 0) {
      // Copied, because the callback may clear its own id and so destroy the stored function.
      fn = task.fn;
      // Counted from the due time, not from `t`, so a period of 40 gives 40, 80 and 120 even in
      // one jump to 120.
      task.due = key.first + task.period;
      queue_.emplace(std::make_pair(task.due, id), id);
    } else {
      fn = std::move(task.fn);
      tasks_.erase(it);
    }
    fn();
  }
  now_ = std::max(now_, t);
}

Timer::~Timer() {
  if (task_) sched_->clear(task_);
}

void Timer::start() {
  if (task_) return;
  std::weak_ptr<Timer> weak = weak_from_this();
  // The task holds only a weak reference, so a scheduled timer can still be destroyed. A Timer
  // must be owned by a shared_ptr, or this reference is empty and nothing fires.
  task_ = sched_->schedule(delay_, std::max(1.0, delay_), [weak] {
    if (auto t = weak.lock()) t->fire();
  }, {});
}

void Timer::stop() {
  if (!task_) return;
  sched_->clear(task_);
  task_ = 0;
}

void Timer::onTick(HandlerKey key, std::function<void()> fn) {
  for (const auto& e : ticks_)
    if (e.key == key) return;
  ticks_.push_back({std::move(key), std::make_shared<std::function<void()>>(std::move(fn))});
}

void Timer::offTick(const HandlerKey& key) {
  ticks_.erase(std::remove_if(ticks_.begin(), ticks_.end(), [&](const Entry& e) { return e.key == key; }),
               ticks_.end());
}

void Timer::onComplete(HandlerKey key, std::function<void()> fn) {
  for (const auto& e : completes_)
    if (e.key == key) return;
  completes_.push_back({std::move(key), std::make_shared<std::function<void()>>(std::move(fn))});
}

void Timer::fire() {
  // A handler may drop the last outside reference to this timer.
  std::shared_ptr<Timer> self = shared_from_this();
  ++count_;
  bool done = repeat_ > 0 && count_ >= repeat_;
  // Stopped before the handlers run, so they see running() as false and may call start() again.
  if (done) stop();
  auto snapshot = ticks_;
  for (const auto& e : snapshot) {
    // A handler removed by an earlier one in this tick is skipped; one added now waits for the
    // next tick.
    bool still = std::any_of(ticks_.begin(), ticks_.end(), [&](const Entry& x) { return x.fn == e.fn; });
    if (still) (*e.fn)();
  }
  if (done) {
    auto completes = completes_;
    for (const auto& e : completes) (*e.fn)();
  }
}

}  // namespace rt

#pragma once
// Small worlds for runtime tests: a runtime, symbols built in code, and a log
// that behaviours write to so tests can compare the order of what ran.

#include <memory>
#include <string>
#include <vector>

#include "core/runtime.h"

namespace fixture {

struct Log {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  void clear() { lines.clear(); }
};

// A node drawing a w × h rectangle at (x, y), its own origin at the top left.
inline std::shared_ptr<rt::Node> box(std::string name, double x, double y, double w, double h) {
  auto n = std::make_shared<rt::Node>(std::move(name));
  n->setContent(std::make_unique<rt::RectShape>(rt::Rect{0, 0, w, h}, 0xFF808080));
  n->applyTimelineTransform(x, y, 1, 1, 0, 1);
  return n;
}

// A behaviour whose frame actions log "<instance or class>@<frame>" and can run
// an extra step given by the test.
class Logging : public rt::Behaviour {
 public:
  Logging(Log& log, std::vector<std::pair<int, std::function<void(rt::Clip&)>>> extra = {})
      : log_(&log), extra_(std::move(extra)) {}
  void attached() override {
    for (int f = 1; f <= clip().totalFrames(); ++f) {
      frame(f, [this, f] {
        std::string who = clip().name().empty() ? std::string(clip().className()) : clip().name();
        log_->add(who + "@" + std::to_string(f));
        for (auto& [frameNo, fn] : extra_)
          if (frameNo == f) fn(clip());
      });
    }
  }

 private:
  Log* log_;
  std::vector<std::pair<int, std::function<void(rt::Clip&)>>> extra_;
};

// A clip that rests on whatever frame it is shown, as hosts without code do
// once their frame actions stop them.
class Resting : public rt::Behaviour {
 public:
  void attached() override {
    for (int f = 1; f <= clip().totalFrames(); ++f) frame(f, [this] { clip().stop(); });
  }
};

}  // namespace fixture

#pragma once
// The web view as the runner has it: it "shows" every http or https address
// it is given, noting each with its viewport, until it is closed.

#include <string>
#include <vector>

#include "services/system.h"
#include "services/web_view.h"

namespace rt {

class RecordingWebView final : public WebViewService {
 public:
  struct Shown {
    std::string url;
    ViewRect viewport;
  };
  bool show(const std::string& url, const ViewRect& viewport) override {
    if (!isWebAddress(url)) return false;
    shown_.push_back({url, viewport});
    open_ = true;
    return true;
  }
  void close() override {
    if (open_) ++closed_;
    open_ = false;
  }
  bool isOpen() const override { return open_; }

  const std::vector<Shown>& shown() const { return shown_; }
  int closed() const { return closed_; }
  // The address showing now, or "".
  std::string current() const { return open_ && !shown_.empty() ? shown_.back().url : std::string(); }

 private:
  std::vector<Shown> shown_;
  bool open_ = false;
  int closed_ = 0;
};

}  // namespace rt

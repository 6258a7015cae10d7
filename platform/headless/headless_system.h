#pragma once
// The system as the headless runner sees it: addresses that would have opened
// in the browser, whether the screen is kept awake, and how the app ended.

#include <string>
#include <vector>

#include "core/runtime.h"
#include "services/system.h"

namespace rt {

class HeadlessSystem : public SystemService {
 public:
  enum class Ending { None, Exit, Leave };

  explicit HeadlessSystem(Runtime& runtime) : rt_(runtime) {}

  // Records the address; refuses it (noting it apart) unless it is http or https.
  bool openUrl(const std::string& url) override;
  void keepAwake(bool on) override { awake_ = on; }
  // Both end the run through the runtime; leave() ends it with code 0. Only the
  // first ending counts: nothing runs after the app is gone.
  void exit(int code) override;
  void leave() override;

  bool awake() const { return awake_; }
  Ending ending() const { return ending_; }
  int exitCode() const { return exitCode_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }
  const std::vector<std::string>& refusedUrls() const { return refused_; }
  // The addresses opened since the last call, for the runner's state files.
  std::vector<std::string> takeUrls();

 private:
  void end(Ending how, int code);

  Runtime& rt_;
  bool awake_ = false;
  Ending ending_ = Ending::None;
  int exitCode_ = 0;
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
  size_t taken_ = 0;
};

}  // namespace rt

#pragma once
// The system as the window backend has it: addresses open in the system's
// browser (http and https only, never through a shell), the screen saver is
// held off while the game wants the screen awake, and leaving or exiting ends
// the window's loop.

#include <string>

#include "core/runtime.h"
#include "services/system.h"

namespace rt {

class NativeSystem : public SystemService {
 public:
  explicit NativeSystem(Runtime& runtime) : rt_(runtime) {}

  // False, and nothing opened, for anything but an http or https address or
  // when the system has no browser to hand it to.
  bool openUrl(const std::string& url) override;
  void keepAwake(bool on) override;
  // Both end the loop; the first ending counts.
  void exit(int code) override;
  void leave() override;

 private:
  Runtime& rt_;
};

}  // namespace rt

#pragma once
// The system as the window backend has it: addresses open in the system's
// browser (http and https only, never through a shell), the screen saver is
// held off while the game wants the screen awake (asked for before the window
// is open, once it is), and leaving or exiting ends the window's loop.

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

  // The window is open (on the thread that opened it): what the game asked of
  // the screen before that takes effect.
  void windowOpened();

 private:
  void applyAwake() const;

  Runtime& rt_;
  bool windowOpen_ = false;
  bool awake_ = true;  // the window holds the screen saver off from its opening on
};

}  // namespace rt

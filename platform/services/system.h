#pragma once
// The app's place in the system: opening addresses in the browser, keeping the
// screen awake, leaving.

#include <string>
#include <string_view>

namespace rt {

// Only http and https addresses are ever opened.
bool isWebAddress(std::string_view url);

class SystemService {
 public:
  virtual ~SystemService() = default;
  // Opens the address in the system browser; returns false (and opens nothing)
  // unless it is an http or https address.
  virtual bool openUrl(const std::string& url) = 0;
  virtual void keepAwake(bool on) = 0;
  // The app ends (exit button) with this code.
  virtual void exit(int code) = 0;
  // The system's default back action: leave the app.
  virtual void leave() = 0;
};

}  // namespace rt

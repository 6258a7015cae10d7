#pragma once
// The game's place in the browser: addresses open in a new tab (http and https
// only), the screen is kept awake where the browser offers a wake lock, exit
// closes the game on its page, and the back action leaves the page by going
// back in history.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "services/system.h"

namespace rt {

class WebSystem final : public SystemService {
 public:
  explicit WebSystem(Runtime& runtime) : rt_(runtime) {}

  bool openUrl(const std::string& url) override;
  void keepAwake(bool on) override;
  // Both end the game: the loop stops after this turn, the sounds and the
  // wake lock go. exit() leaves the page showing that the game is closed;
  // leave() goes back to the page before the game's. Only the first counts.
  void exit(int code) override;
  void leave() override;

  // The addresses opened since the last call, for the page's state function.
  nlohmann::json takeUrls();

 private:
  bool end(int code);

  Runtime& rt_;
  bool ended_ = false;
  std::vector<std::string> opened_;
};

}  // namespace rt

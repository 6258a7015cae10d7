/*
 * Passes addresses, wake-lock requests and the end of the game on to the page; exit and leave
 * share one flag, so the runtime and the sound are shut down once.
 */
#include "web_system.h"

#include "page_js.h"

namespace rt {

bool WebSystem::openUrl(const std::string& url) {
  if (!isWebAddress(url)) return false;
  opened_.push_back(url);
  er_system_open(url.c_str());
  return true;
}

void WebSystem::keepAwake(bool on) { er_system_keep_awake(on ? 1 : 0); }

bool WebSystem::end(int code) {
  if (ended_) return false;
  ended_ = true;
  rt_.requestQuit(code);
  er_audio_close();
  er_system_keep_awake(0);
  return true;
}

void WebSystem::exit(int code) {
  if (end(code)) er_page_close();
}

void WebSystem::leave() {
  if (end(0)) er_page_leave();
}

// Moving the list out and clearing it makes each address appear in one answer only.
nlohmann::json WebSystem::takeUrls() {
  nlohmann::json a(std::move(opened_));
  opened_.clear();
  return a;
}

}  // namespace rt

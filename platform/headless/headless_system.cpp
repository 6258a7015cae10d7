/*
 * Sorts requested addresses into accepted and refused lists, and turns both ways of ending the app
 * into one quit request on the runtime.
 */
#include "headless_system.h"

namespace rt {

bool HeadlessSystem::openUrl(const std::string& url) {
  if (!isWebAddress(url)) {
    refused_.push_back(url);
    return false;
  }
  opened_.push_back(url);
  return true;
}

void HeadlessSystem::exit(int code) { end(Ending::Exit, code); }

void HeadlessSystem::leave() { end(Ending::Leave, 0); }

void HeadlessSystem::end(Ending how, int code) {
  if (ending_ != Ending::None) return;
  ending_ = how;
  exitCode_ = code;
  rt_.requestQuit(code);
}

std::vector<std::string> HeadlessSystem::takeUrls() {
  // taken_ counts the addresses already handed out: with three opened and taken_ at 2, just the
  // third is returned.
  std::vector<std::string> out(opened_.begin() + static_cast<std::ptrdiff_t>(taken_), opened_.end());
  taken_ = opened_.size();
  return out;
}

}  // namespace rt

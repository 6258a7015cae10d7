/*
 * Registers the shell's three behaviours under their art classes and writes the shell's part of
 * the state file. The factories run later, when clips are created, so they capture copies of the
 * settings pointer and the hooks. addState starts at the root clip and leaves out whatever it does
 * not find.
 */
#include "shell.h"

#include <nlohmann/json.hpp>

#include "app_root.h"
#include "core/runtime.h"
#include "shell_clip.h"
#include "sound_panel.h"

namespace shell {

void bind(rt::Behaviours& b, std::shared_ptr<const Settings> settings, GameHooks hooks) {
  b.bind(std::string(AppRoot::kClass), [settings] { return std::make_unique<AppRoot>(settings); });
  b.bind(std::string(ShellClip::kClass), [hooks] { return std::make_unique<ShellClip>(hooks); });
  b.bind<SoundPanel>(std::string(SoundPanel::kClass));
}

const std::vector<std::string>& soundIds() {
  static const std::vector<std::string> ids = {"bg",      "Arrowsnd", "collect", "door", "fix",
                                               "correct", "type",     "swap",    "but",  "cong"};
  return ids;
}

void addState(nlohmann::json& j, rt::Clip& root) {
  if (auto* r = dynamic_cast<AppRoot*>(root.behaviour())) {
    j["netStatus"] = r->netStatus;
    j["webView"] = r->sw_view;
    // The rating service is optional; without it the "ratingPrompt" key is absent.
    if (const rt::RatingPromptService* prompt = root.runtime().services().rating.get())
      j["ratingPrompt"] = {{"created", prompt->created()}, {"showing", prompt->showing()}};
  }
  rt::Clip* shellClip = root.clipChild("gameAll");
  auto* sh = shellClip ? dynamic_cast<ShellClip*>(shellClip->behaviour()) : nullptr;
  // Keys already written for the root stay.
  if (!sh) return;
  j["screen"] = std::string(shellClip->currentLabel());
  j["pause"] = sh->Pause;
  j["gameDisable"] = sh->gameDisable;
  j["backButOpt"] = sh->backButOpt;
}

}  // namespace shell

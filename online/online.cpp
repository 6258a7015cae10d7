/*
 * Ties two art classes to their behaviours, and later reads those behaviours back as JSON. Binding
 * has to come first: addState finds a panel by the behaviour on the room's child clip, and leaves
 * out the key of a panel it does not find.
 */
#include "online.h"

#include <nlohmann/json.hpp>

#include "catalogue_panel.h"
#include "core/runtime.h"
#include "room/room_clip.h"
#include "room/room_game.h"
#include "walkthrough_panel.h"

namespace online {

void bind(rt::Behaviours& b) {
  b.bind<CataloguePanel>(std::string(CataloguePanel::kClass));
  b.bind<WalkthroughPanel>(std::string(WalkthroughPanel::kClass));
}

// With no app root, or no room in it, `j` stays as it came.
void addState(nlohmann::json& j, rt::Clip* appRoot) {
  room::RoomClip* r = appRoot ? room::roomOf(*appRoot) : nullptr;
  if (!r) return;
  if (auto* c = r->childAs<CataloguePanel>("moreMc")) {
    nlohmann::json games = nlohmann::json::array();
    // Pick k stands in frame k + 1, so picks()[0] is looked up as `refMc1`. A pick whose frame was
    // hidden keeps its entry, with shown false.
    for (size_t k = 0; k < c->picks().size(); ++k) {
      const rt::Node* frame = c->child("refMc" + std::to_string(k + 1));
      games.push_back({{"name", c->picks()[k].game_name}, {"shown", frame && frame->visible()}});
    }
    // A missing node counts as hidden, and a hidden label gives a null message whatever text it
    // still holds.
    rt::Node* msg = c->child("msgTxt");
    rt::Node* spinner = c->child("loadingMc");
    j["catalogue"] = {{"category", r->help().str},
                      {"status", CataloguePanel::name(c->status())},
                      {"games", std::move(games)},
                      {"loaded", c->loaded()},
                      {"spinner", spinner && spinner->visible()},
                      {"message", msg && msg->visible() ? nlohmann::json(c->textOf("msgTxt")) : nlohmann::json(nullptr)}};
  }
  if (auto* w = r->childAs<WalkthroughPanel>("wthrough1")) {
    rt::Node* close = w->child("wclsBtn");
    rt::Node* msg = w->child("wmsgTxt");
    rt::Node* hintBtn = w->child("whintBtn");
    nlohmann::json hint = nullptr;
    // The panel clears its hint flag in a frame handler, which can run after the clip is hidden,
    // so both are tested.
    if (w->clip().visible() && w->hintShown()) {
      const puzzles::ChainStep* s = w->hintStep();
      // A null hint means none is up; a null row means one is up but no step is left. The move
      // stays null until it is revealed.
      hint = s ? nlohmann::json{{"row", s->row},
                                {"view", s->view},
                                {"text", s->hint},
                                {"move", w->moveShown() ? nlohmann::json(s->move) : nlohmann::json(nullptr)},
                                {"picture", w->hasPicture()}}
               : nlohmann::json{{"row", nullptr}};
    }
    j["walkthrough"] = {{"open", w->clip().visible()},
                        {"player", WalkthroughPanel::name(w->state())},
                        {"closeButton", close && close->visible()},
                        {"message", msg && msg->visible() ? nlohmann::json(w->textOf("wmsgTxt")) : nlohmann::json(nullptr)},
                        {"hintButton", hintBtn && hintBtn->visible()},
                        {"hint", std::move(hint)}};
  }
}

}  // namespace online

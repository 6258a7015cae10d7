/*
 * Builds a test world in which the catalogue and walkthrough panels are opened by taps and their
 * effects read back. OnlineWorld starts from the room's game description, adds the panels' art and
 * bindings and installs its own services in the runtime. The runtime owns those services, while
 * the pointers in OnlineServices let a test look at them. A test opens a panel through the menus,
 * lets time pass with settle, then reads the names shown, the addresses requested or the state.
 */
#pragma once
// The room with the online extras bound, on the runner's services: scripted
// or real HTTP, pugixml, stb_image pictures, the recording web view, the
// scripted player and the rating prompt. The catalogue and walkthrough panels
// are drawn in code with the children the panels address.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "components/no_embedding.h"
#include "components/pugi_xml.h"
#include "components/rating_prompt.h"
#include "components/stb_pictures.h"
#include "headless/recording_web_view.h"
#include "headless/scripted_video.h"
#include "online/catalogue_panel.h"
#include "online/online.h"
#include "online/walkthrough_panel.h"
#include "room/room_scene.h"

namespace fixture {

// The panels under the classes the room's test art places them by.
inline void defineOnlineArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  // The rim spans -10 to 110 on both axes, so it stands 10 units outside the 100-unit opening that
  // begins at the frame's origin.
  lib.addSymbol(SymbolBuilder("TestFrame").shape({-10, -10, 120, 120}, 0xFFD9A441, "rim", 1, 1).build());
  // names() finds a label's text through the child called imgTxt, so that name must stay.
  lib.addSymbol(SymbolBuilder("nameMc").text({.width = 120, .size = 14}, "imgTxt", 1, 1).build());
  // Fully transparent: the clip only serves as the parent whose children names() reads.
  lib.addSymbol(SymbolBuilder("TestNames").shape({0, 0, 1, 1}, 0x00000000, "dot", 1, 1).build());
  lib.addSymbol(SymbolBuilder("TestGear").frames(12).shape({-20, -20, 40, 40}, 0xFFFFFFFF, "gear", 1, 12).build());
  SymbolBuilder more("MorePanel");
  more.layer("bg").shape({0, 0, 800, 480}, 0xFFFBF1DA, "bg", 1, 1);
  // Two rows of five, 130 units apart: k = 7 gives (7 - 1) % 5 = 1, so x = 90 + 130 = 220, and y =
  // 266 because k is above 5.
  for (int k = 1; k <= 10; ++k) {
    std::string n = "refMc" + std::to_string(k);
    more.layer(n).clip("TestFrame", n, 1, 1).at(1, {.x = 90.0 + 130 * ((k - 1) % 5), .y = k <= 5 ? 94.0 : 266.0});
  }
  more.layer("names").clip("TestNames", "nameCont", 1, 1);
  more.layer("msg").text({.width = 520, .size = 20}, "msgTxt", 1, 1).at(1, {.x = 140, .y = 229});
  more.layer("gear").clip("TestGear", "loadingMc", 1, 1).at(1, {.x = 400, .y = 240});
  more.layer("close").clip("Nav", "closeBtn", 1, 1).at(1, {.x = 740, .y = 20});
  lib.addSymbol(more.build());
  lib.addSymbol(SymbolBuilder("TestHint")
                    .layer("picture").clip("Plain", "hintPic", 1, 1).at(1, {.x = 400, .y = 34})
                    .layer("hint").text({.width = 640, .size = 20}, "hintTxt", 1, 1).at(1, {.x = 80, .y = 196})
                    .layer("move").text({.width = 640, .size = 20}, "moveTxt", 1, 1).at(1, {.x = 80, .y = 258})
                    .layer("reveal").clip("Nav", "moveBtn", 1, 1).at(1, {.x = 380, .y = 250})
                    .build());
  SymbolBuilder walk("WalkPanel");
  walk.layer("bg").shape({0, 0, 800, 480}, 0xFF111111, "bg", 1, 1);
  walk.layer("player").clip("Plain", "vLoad", 1, 1).at(1, {.x = 75, .y = 15});
  walk.layer("hint").clip("TestHint", "whint", 1, 1);
  walk.layer("msg").text({.width = 650, .size = 20}, "wmsgTxt", 1, 1).at(1, {.x = 75, .y = 339});
  walk.layer("watch").clip("Nav", "wwatchBtn", 1, 1).at(1, {.x = 380, .y = 400});
  walk.layer("hint button").clip("Nav", "whintBtn", 1, 1).at(1, {.x = 740, .y = 90});
  walk.layer("video button").clip("Nav", "wvideoBtn", 1, 1).at(1, {.x = 740, .y = 90});
  walk.layer("close").clip("Nav", "wclsBtn", 1, 1).at(1, {.x = 740, .y = 20});
  lib.addSymbol(walk.build());
}

// Tests fill this with designated initialisers, which C++ accepts only in declaration order, so
// reordering the fields breaks callers that name several. Whatever a test leaves out keeps the
// default given here.
struct OnlineOptions {
  rt::ScriptedHttp::Policy net = rt::ScriptedHttp::Policy::Online;
  rt::ScriptedVideo::Policy player = rt::ScriptedVideo::Policy::Ready;
  bool embeds = true;        // false: the window's fallbacks (system browser, no player)
  std::string ratingStore;   // "": kept in memory
  shell::Settings settings = testSettings();
};

// The services the world installs, made before the shell's world starts them.
struct OnlineServices {
  // Both webView and video stay null when embeds is false, so such tests look at the system's
  // opened addresses instead. None of the three pointers owns its object.
  rt::RecordingWebView* webView = nullptr;
  rt::ScriptedVideo* video = nullptr;
  rt::RatingPrompt* rating = nullptr;
};

// The order of the bases matters. The services hook writes through a reference to the
// OnlineServices part, and with RoomWorld first the null initialisers of that part would run
// afterwards and wipe the pointers.
struct OnlineWorld : OnlineServices, RoomWorld {
  explicit OnlineWorld(OnlineOptions o = {})
      : OnlineServices(), RoomWorld(o.net, o.settings, onlineGame(o, *this)) {}

  // The art hook is replaced, so it has to call defineRoomArt itself, whereas the bind hook is
  // chained to the room's own.
  static Game onlineGame(const OnlineOptions& o, OnlineServices& self) {
    Game g = roomGame();
    g.art = [](rt::Library& lib) {
      defineOnlineArt(lib);
      defineRoomArt(lib);
    };
    // Copied out before g.bind is overwritten, so that the new function can still run the room's
    // bindings first.
    auto roomBind = g.bind;
    g.bind = [roomBind](rt::Behaviours& b) {
      roomBind(b);
      b.bind<online::CataloguePanel>("MorePanel");
      b.bind<online::WalkthroughPanel>("WalkPanel");
    };
    // The options are captured by value because the hook can run after this call's reference has
    // ended; self is part of the world being built, so a reference is enough.
    g.services = [o, &self](rt::Runtime& rt) {
      rt.services().xml = std::make_unique<rt::PugiXml>();
      rt.services().pictures = std::make_unique<rt::StbPictures>([&rt](std::function<void()> fn) { rt.post(std::move(fn)); });
      if (o.embeds) {
        auto view = std::make_unique<rt::RecordingWebView>();
        // Taken before the move, which leaves view null.
        self.webView = view.get();
        rt.services().webView = std::move(view);
        auto v = std::make_unique<rt::ScriptedVideo>(rt, o.player);
        self.video = v.get();
        rt.services().video = std::move(v);
      } else {
        rt.services().webView = std::make_unique<rt::SystemBrowserWebView>(rt.system());
        rt.services().video = std::make_unique<rt::NoVideoPlayers>();
      }
      std::unique_ptr<rt::RatingStore> store;
      // A file lets several worlds, made one after another, count as successive launches; the
      // memory store begins afresh with each world.
      if (o.ratingStore.empty()) store = std::make_unique<rt::MemoryRatingStore>();
      else store = std::make_unique<rt::FileRatingStore>(o.ratingStore);
      auto r = std::make_unique<rt::RatingPrompt>(rt, std::move(store));
      self.rating = r.get();
      rt.services().rating = std::move(r);
    };
    return g;
  }

  // Needs the room on stage with its moreMc child bound to the panel class, as the result is
  // dereferenced at once.
  online::CataloguePanel& catalogue() { return *room().childAs<online::CataloguePanel>("moreMc"); }
  online::WalkthroughPanel& walkthrough() { return *room().childAs<online::WalkthroughPanel>("wthrough1"); }
  nlohmann::json state() {
    nlohmann::json j = nlohmann::json::object();
    online::addState(j, appRoot.get());
    return j;
  }

  // The help menu, then the category menu, then a category.
  void openCategory(int digit) {
    tap("gameAll.games.speedControl.helpBut");
    tap("gameAll.games.HelpMc.mgame");
    settle(200);
    // The digit is the suffix of the menu entry: the tests use 1 for Escape_Game, 2 for
    // Dress_up_Game and 4 for Hidden_Objects.
    tap("gameAll.games.catMc.it" + std::to_string(digit));
  }
  void openWalkthrough() {
    tap("gameAll.games.speedControl.helpBut");
    tap("gameAll.games.HelpMc.wthrwMc");
  }
  // The shown name labels' texts, in frame order.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    rt::Node* cont = node("gameAll.games.moreMc.nameCont");
    // Children without a text field called imgTxt are passed over, and so are hidden labels, which
    // is how a game whose picture failed drops out of the list.
    for (const auto& label : cont->children()) {
      rt::Node* field = label->child("imgTxt");
      if (auto* t = field ? dynamic_cast<rt::TextContent*>(field->content()) : nullptr; t && label->visible())
        out.push_back(t->text());
    }
    return out;
  }
  // Holds the requests of the whole world in order, so the shell's own gateway call comes before
  // those of the panel.
  std::vector<std::string> requestedUrls() {
    std::vector<std::string> out;
    for (const auto& r : http->requests()) out.push_back(r.url);
    return out;
  }
};

}  // namespace fixture

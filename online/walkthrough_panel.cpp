#include "walkthrough_panel.h"

#include "core/runtime.h"
#include "shell/app_root.h"
#include "shell/shell_clip.h"

namespace online {

namespace {

// Whether the node and every node above it show.
bool showing(rt::Node& n) {
  for (const rt::Node* p = &n; p; p = p->parent())
    if (!p->visible()) return false;
  return n.stage() != nullptr;
}

}  // namespace

const char* WalkthroughPanel::name(Player p) {
  switch (p) {
    case Player::Loading: return "loading";
    case Player::Loaded: return "loaded";
    case Player::Ready: return "ready";
    case Player::Failed: return "failed";
    case Player::InBrowser: return "browser";
  }
  return "?";
}

void WalkthroughPanel::attached() {
  frame(1, [this] { setUp(); });
}

rt::VideoPlayerRequest WalkthroughPanel::request() const {
  const shell::Settings& s = owner<shell::AppRoot>().settings();
  return {s.videoHost, s.videoId, kLoadTimeoutMs};
}

void WalkthroughPanel::setUp() {
  clip().stop();
  show("wclsBtn", false);
  show("wwatchBtn", false);
  show("wmsgTxt", false);
  rt::VideoPlayerService* players = runtime().services().video.get();
  std::weak_ptr<rt::Node> alive = guard();
  auto live = [this, alive](auto fn) {
    return [this, alive, fn](auto&&... args) {
      if (!alive.expired()) (this->*fn)(std::forward<decltype(args)>(args)...);
    };
  };
  rt::VideoPlayerEvents events;
  events.init = live(&WalkthroughPanel::onLoaderInit);
  events.ready = live(&WalkthroughPanel::onPlayerReady);
  events.stateChange = live(&WalkthroughPanel::onPlayerStateChange);
  events.failed = live(&WalkthroughPanel::onPlayerFailed);
  if (players) my_player = players->load(request(), std::move(events));
  if (!my_player) {
    state_ = Player::InBrowser;
    showMessage("The walkthrough plays in your browser.");
    if (rt::Node* b = child("wwatchBtn")) {
      b->setVisible(true);
      b->setButtonMode(true);
      onTap(*b, "watchInBrowser", [this] { watchInBrowser(); });
    }
    show("wclsBtn", true);
    return;
  }
  // The player follows its holder: where it stands, and whether the panel shows.
  runtime().onFrame(rt::HandlerKey{this, "placePlayer"}, [this] { placePlayer(); }, guard());
  placePlayer();
}

void WalkthroughPanel::placePlayer() {
  if (!my_player) return;
  rt::Node* holder = child("vLoad");
  if (!holder) return;
  rt::Matrix m = holder->concatenatedMatrix();
  // The shell's exit dialog comes over the panel; a player drawn by the
  // platform above the game would hide it, so it steps away meanwhile.
  rt::Node* dialog = owner<shell::ShellClip>().clip().child("exitBg");
  bool covered = dialog && dialog->visible();
  my_player->place(m.tx, m.ty, m.a, m.d, showing(*holder) && !covered);
}

void WalkthroughPanel::onLoaderInit() {
  if (state_ == Player::Loading) state_ = Player::Loaded;
  loaded_ = true;
}

void WalkthroughPanel::onPlayerReady() {
  if (!my_player) return;
  loaded_ = true;
  state_ = Player::Ready;
  owner<shell::ShellClip>().walkLoaded = true;
  show("wmsgTxt", false);
  show("wclsBtn", true);
  my_player->setSize(650, 450);
}

void WalkthroughPanel::onPlayerStateChange(int state) { lastState_ = state; }

void WalkthroughPanel::onPlayerFailed(const std::string&) {
  // Nothing of it is left to release: the video is gone, the panel says so and
  // offers its close button at once, open or not.
  my_player.reset();
  loaded_ = false;
  runtime().offFrame(rt::HandlerKey{this, "placePlayer"});
  state_ = Player::Failed;
  showMessage("The video could not be loaded.");
  show("wclsBtn", true);
}

void WalkthroughPanel::delVideoFun() {
  if (!hasPlayer()) return;
  my_player->destroy();
  my_player->cueVideoById(owner<shell::AppRoot>().settings().videoId, 1);
}

void WalkthroughPanel::watchInBrowser() {
  runtime().system().openUrl(rt::VideoPlayerService::watchPage(request()));
}

void WalkthroughPanel::showMessage(const std::string& text) {
  setText("wmsgTxt", text);
  show("wmsgTxt", true);
}

}  // namespace online

#pragma once
// WalkthroughPanel: the walkthrough video panel `wthrough1` of the room. At
// the start of every game it loads the video service's player into its holder
// `vLoad`; once the player is ready the close button `wclsBtn` shows. The room
// opens and closes it, the back key and the exit dialog release its video.
//
// A player that cannot load (no network, an error, no answer in time) leaves
// the message `wmsgTxt` and the close button, so the panel never traps the
// player. Where the platform embeds no player (the window), the panel says the
// video plays in the browser and offers `wwatchBtn`, which opens its page there.

#include <memory>
#include <string>
#include <string_view>

#include "core/behaviour.h"
#include "shell/walkthrough_panel.h"
#include "services/video_player.h"

namespace online {

class WalkthroughPanel : public rt::Behaviour, public shell::WalkthroughPanel {
 public:
  static constexpr std::string_view kClass = "WalkthroughPanel";
  // The player's states as it reports them.
  static constexpr int STATE_READY = -1, STATE_ENDED = 0, STATE_PLAYING = 1, STATE_PAUSED = 2, STATE_CUED = 5;
  // The player must be ready within this.
  static constexpr double kLoadTimeoutMs = 15000;

  enum class Player { Loading, Loaded, Ready, Failed, InBrowser };

  void attached() override;

  // --- shell::WalkthroughPanel ---
  bool hasPlayer() const override { return my_player != nullptr && loaded_; }
  void delVideoFun() override;
  bool closable() const override { return state_ == Player::Failed || state_ == Player::InBrowser; }

  // --- the player's events ---
  void onLoaderInit();
  void onPlayerReady();
  void onPlayerStateChange(int state);
  void onPlayerFailed(const std::string& why);
  // The page of the video in the system browser (the window's way to watch it).
  void watchInBrowser();

  Player state() const { return state_; }
  int lastPlayerState() const { return lastState_; }
  static const char* name(Player p);

  std::unique_ptr<rt::VideoPlayer> my_player;

 private:
  void setUp();
  void showMessage(const std::string& text);
  void placePlayer();
  rt::VideoPlayerRequest request() const;

  Player state_ = Player::Loading;
  bool loaded_ = false;
  int lastState_ = STATE_READY;
};

}  // namespace online

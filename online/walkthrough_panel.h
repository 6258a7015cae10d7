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
//
// The hint `whint`: the chain's next step for the game as it stands, as one
// sentence `hintTxt` and a picture of where to go in `hintPic`; a tap on
// `moveBtn` puts the exact move `moveTxt` in its place. Where the player cannot
// show (no player here, offline, failed or given up at its time limit) the hint
// stands in its place whenever the panel opens. Where it can, the hint is one tap
// away on `whintBtn` beside the player, which steps away and is released
// meanwhile; `wvideoBtn` brings it back. The close button shows with the hint.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "core/texture.h"
#include "puzzles/chain.h"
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
  // No player to wait for: the hint stands in its place, with the close button.
  bool closable() const override { return !playerCanShow(); }

  // --- the player's events ---
  void onLoaderInit();
  void onPlayerReady();
  void onPlayerStateChange(int state);
  void onPlayerFailed(const std::string& why);
  // The page of the video in the system browser (the window's way to watch it).
  void watchInBrowser();

  // --- the hint ---
  // `whintBtn`: the hint in the player's place, the video released meanwhile.
  void showHint();
  // `wvideoBtn`: back to the player.
  void showVideo();
  // `moveBtn`: the exact move in the button's place.
  void revealMove();
  // Whether the hint shows, which step it names (null: nothing is left to do),
  // whether its exact move shows and whether its picture is in, all its art drawn.
  bool hintShown() const { return hintShown_; }
  const puzzles::ChainStep* hintStep() const { return step_; }
  bool moveShown() const { return moveShown_; }
  bool hasPicture() const { return picture_ != nullptr && pictureMissing_.empty(); }
  // Whether a player is there and may still show: embedded here, online, and
  // neither failed nor given up.
  bool playerCanShow() const;

  Player state() const { return state_; }
  int lastPlayerState() const { return lastState_; }
  static const char* name(Player p);

  std::unique_ptr<rt::VideoPlayer> my_player;

 private:
  void setUp();
  void showMessage(const std::string& text);
  void placePlayer();
  rt::VideoPlayerRequest request() const;
  void button(std::string_view path, std::string name, void (WalkthroughPanel::*fn)());
  // Each frame: the panel opened or closed since the last one.
  void watchOpening();
  void refreshHint();
  void showPicture();
  void layOut();

  Player state_ = Player::Loading;
  bool loaded_ = false;
  int lastState_ = STATE_READY;
  bool open_ = false;
  bool hintShown_ = false;
  bool moveShown_ = false;
  const puzzles::ChainStep* step_ = nullptr;
  int pictureRow_ = 0;  // the step the picture in `hintPic` shows
  rt::Node* picture_ = nullptr;
  std::vector<const rt::Texture*> pictureMissing_;  // art pages it still waits for
};

}  // namespace online

#pragma once
// What the shell and the room need of the room's walkthrough panel: whether
// its video player exists, releasing it, and whether the panel offers its own
// way out before any player is ready (no player on this platform, or one that
// could not load).

namespace shell {

class WalkthroughPanel {
 public:
  virtual ~WalkthroughPanel() = default;
  virtual bool hasPlayer() const = 0;
  virtual void delVideoFun() = 0;
  virtual bool closable() const = 0;
};

}  // namespace shell

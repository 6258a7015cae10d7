#pragma once
// What the shell needs of the room's walkthrough panel: whether its video player
// exists, and releasing it.

namespace shell {

class WalkthroughPanel {
 public:
  virtual ~WalkthroughPanel() = default;
  virtual bool hasPlayer() const = 0;
  virtual void delVideoFun() = 0;
};

}  // namespace shell

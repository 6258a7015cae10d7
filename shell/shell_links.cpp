// The buttons that lead out of the game: rating, further apps, the featured game.
#include "app_root.h"
#include "core/runtime.h"
#include "shell_clip.h"

namespace shell {

void ShellClip::wmcfun() {
  AppRoot& r = root();
  if (r.netStatus == 1) r.showRatingsPageNow();
}

void ShellClip::NewAppMcfun() {
  // The full-screen web view of further apps arrives with the web view
  // component; until then the button leaves the game as it is.
}

void ShellClip::closeWebView() {}

void ShellClip::logoFunc() { runtime().system().openUrl(root().settings().featuredGameUrl); }

}  // namespace shell

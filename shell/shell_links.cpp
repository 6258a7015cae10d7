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
  rt::WebViewService* view = runtime().services().webView.get();
  if (!view) return;
  AppRoot& r = root();
  r.sw_view = true;
  // Over the whole stage, above everything of the game.
  const rt::Stage& stage = runtime().stage();
  rt::ViewRect full{0, 0, static_cast<double>(stage.stageWidth()), static_cast<double>(stage.stageHeight())};
  // Without a web view the page opened in the system browser: no web view is
  // open, and the back key is left to the game.
  if (!view->show(r.settings().webPageUrl(), full)) r.sw_view = false;
}

void ShellClip::closeWebView() {
  if (rt::WebViewService* view = runtime().services().webView.get()) view->close();
}

void ShellClip::logoFunc() { runtime().system().openUrl(root().settings().featuredGameUrl); }

}  // namespace shell

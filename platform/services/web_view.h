#pragma once
// A web page shown over the game: over a rectangle of the stage where the
// platform has a web view (the browser: a frame over the canvas). Where it has
// none, the address opens in the system browser instead and nothing is shown
// over the game. Only http and https addresses are ever shown or opened.

#include <string>

namespace rt {

// A rectangle of the stage, in stage pixels.
struct ViewRect {
  double x = 0, y = 0, width = 0, height = 0;
};

class WebViewService {
 public:
  virtual ~WebViewService() = default;
  // Shows the address over `viewport`, replacing a page already shown. True
  // when a web view now shows it; false when the platform opened it in the
  // system browser instead, or refused the address.
  virtual bool show(const std::string& url, const ViewRect& viewport) = 0;
  // Takes the web view off the stage; nothing when none shows.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
};

}  // namespace rt

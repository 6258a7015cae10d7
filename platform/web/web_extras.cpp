/*
 * Connects the game's web view, picture, video and rating store services to functions of the page.
 * A picture or video request goes out under a numeric id, with its callbacks kept in a map; the
 * page answers through the exported functions at the bottom, which find the service through a
 * global pointer. The answer is posted, and the posted step looks the id up again, so one
 * cancelled or released meanwhile finds nothing. Posted steps share ownership of the maps and can
 * outlive the service.
 */
#include "web_extras.h"

#include <cstdlib>

#include "page_js.h"
#include "services/system.h"

namespace rt {

namespace {
WebPictures* g_pictures = nullptr;
WebVideo* g_video = nullptr;
constexpr const char* kRatingKey = "escapeRoom.ratingPrompt";
}  // namespace

// --- the web view ---

bool WebView::show(const std::string& url, const ViewRect& v) {
  if (!isWebAddress(url)) return false;
  er_view_show(url.c_str(), v.x, v.y, v.width, v.height);
  open_ = true;
  return true;
}

void WebView::close() {
  if (!open_) return;
  er_view_close();
  open_ = false;
}

// --- pictures ---

WebPictures::WebPictures(WebPost post)
    : post_(std::move(post)),
      owed_(std::make_shared<std::unordered_map<PictureId, std::function<void(const PictureResult&)>>>()) {
  g_pictures = this;
}

// Clearing the shared map silences answers already posted: they still run but find no callback.
// The global pointer is reset only if no newer service has replaced it.
WebPictures::~WebPictures() {
  if (g_pictures == this) g_pictures = nullptr;
  for (auto& [id, done] : *owed_) er_picture_cancel(static_cast<double>(id));
  owed_->clear();
}

WebPictures* WebPictures::current() { return g_pictures; }

PictureId WebPictures::decode(std::string bytes, const PictureLimits& limits,
                              std::function<void(const PictureResult&)> done) {
  PictureId id = next_++;
  (*owed_)[id] = std::move(done);
  // Refused bytes take the same posted way as a real answer, so the caller has the id before its
  // callback runs. With maxBytes 1000, 1000 bytes go to the page and 1001 do not.
  if (bytes.empty() || bytes.size() > limits.maxBytes) {
    PictureResult r;
    r.error = bytes.empty() ? "not a picture" : "a picture over the limit in bytes";
    finished(id, std::move(r));
    return id;
  }
  er_picture_decode(static_cast<double>(id), reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()), limits.maxSide, static_cast<double>(limits.maxPixels));
  return id;
}

void WebPictures::cancel(PictureId id) {
  if (owed_->erase(id)) er_picture_cancel(static_cast<double>(id));
}

void WebPictures::finished(PictureId id, PictureResult result) {
  if (!owed_->count(id)) return;
  auto r = std::make_shared<PictureResult>(std::move(result));
  post_([owed = owed_, id, r] {
    auto it = owed->find(id);
    if (it == owed->end()) return;
    // The entry goes before the callback runs, so a callback that decodes or cancels cannot
    // disturb it, and a second answer finds nothing.
    auto done = std::move(it->second);
    owed->erase(it);
    if (done) done(*r);
  });
}

// --- the video player ---

class WebVideo::Player final : public VideoPlayer {
 public:
  Player(double id, std::shared_ptr<std::unordered_map<double, VideoPlayerEvents>> live)
      : id_(id), live_(std::move(live)) {}
  ~Player() override {
    live_->erase(id_);
    er_video_release(id_);
  }
  void setSize(double w, double h) override { er_video_size(id_, w, h); }
  void cueVideoById(const std::string& videoId, double start) override { er_video_cue(id_, videoId.c_str(), start); }
  void destroy() override {
    er_video_destroy(id_);
    placed_ = false;  // the page hid it: the next place() is sent whatever it says
  }
  void place(double x, double y, double sx, double sy, bool visible) override {
    // Unchanged values send nothing. Until placed_ is set the stored zeros do not count, so a
    // first place at 0, 0 still goes out.
    if (placed_ && x == x_ && y == y_ && sx == sx_ && sy == sy_ && visible == visible_) return;
    placed_ = true;
    x_ = x, y_ = y, sx_ = sx, sy_ = sy, visible_ = visible;
    er_video_place(id_, x, y, sx, sy, visible ? 1 : 0);
  }

 private:
  double id_;
  std::shared_ptr<std::unordered_map<double, VideoPlayerEvents>> live_;
  bool placed_ = false, visible_ = false;
  double x_ = 0, y_ = 0, sx_ = 0, sy_ = 0;
};

WebVideo::WebVideo(WebPost post)
    : post_(std::move(post)), live_(std::make_shared<std::unordered_map<double, VideoPlayerEvents>>()) {
  g_video = this;
}

// Players share the live map, so one that outlives the service can still erase its entry and
// release the page's player.
WebVideo::~WebVideo() {
  if (g_video == this) g_video = nullptr;
}

WebVideo* WebVideo::current() { return g_video; }

std::unique_ptr<VideoPlayer> WebVideo::load(const VideoPlayerRequest& request, VideoPlayerEvents events) {
  if (!isWebAddress(request.host)) return nullptr;
  double id = next_++;
  (*live_)[id] = std::move(events);
  auto p = std::make_unique<Player>(id, live_);
  // The events are registered before this call, so an early one finds its entry.
  er_video_load(id, request.host.c_str(), request.videoId.c_str(), request.timeoutMs);
  return p;
}

void WebVideo::event(double id, int kind, int value, std::string text) {
  post_([live = live_, id, kind, value, text = std::move(text)] {
    auto it = live->find(id);
    if (it == live->end()) return;  // released meanwhile
    VideoPlayerEvents& e = it->second;
    switch (kind) {
      case 0: if (e.init) e.init(); break;
      case 1: if (e.ready) e.ready(); break;
      case 2: if (e.stateChange) e.stateChange(value); break;
      default: {
        // Copied out because the erase below destroys the entry that e refers to.
        auto failed = e.failed;
        live->erase(it);  // nothing after failed
        if (failed) failed(text);
        break;
      }
    }
  });
}

// --- the rating prompt's store ---

std::string LocalStorageRatingStore::load() {
  char* p = er_store_load(kRatingKey);
  std::string s = p ? p : "";
  // The loaded string is owned here; freeing null does nothing.
  std::free(p);
  return s;
}

void LocalStorageRatingStore::save(const std::string& text) { er_store_save(kRatingKey, text.c_str()); }

}  // namespace rt

extern "C" {

EMSCRIPTEN_KEEPALIVE void er_web_picture_done(double id, int ok, int w, int h, const unsigned char* pixels, int length,
                                              const char* error) {
  rt::WebPictures* pictures = rt::WebPictures::current();
  if (!pictures) return;
  rt::PictureResult r;
  // Four bytes a pixel: 2 by 3 needs a length of 24, and any other length turns even an ok answer
  // into a failure.
  r.ok = ok != 0 && pixels && length == w * h * 4;
  if (r.ok) {
    r.picture.width = w;
    r.picture.height = h;
    r.picture.rgba.assign(pixels, pixels + length);
  } else {
    r.error = error ? error : "not a picture";
  }
  pictures->finished(static_cast<rt::PictureId>(id), std::move(r));
}

EMSCRIPTEN_KEEPALIVE void er_web_video_event(double id, int kind, int value, const char* text) {
  if (rt::WebVideo* video = rt::WebVideo::current()) video->event(id, kind, value, text ? text : "");
}
}

/*
 * Fills textures with pixels that the browser fetches and decodes. The streamer gives each texture
 * a source that asks for its page by number; the page then has the file's bytes checked, gets a
 * buffer to write into, and reports done, which moves the buffer into the texture. Until then the
 * source reports no pixels and the caller has to try again later.
 */
#include "web_pages.h"

#include <emscripten/emscripten.h>

#include <memory>

#include "core/texture.h"
#include "page_js.h"

namespace rt {

namespace {

class PageFromBrowser final : public Texture::Source {
 public:
  PageFromBrowser(WebPages& pages, int page) : pages_(pages), page_(page) {}
  bool fetch(Texture& t) override {
    if (!t.hasPixels()) pages_.want(page_);
    return t.hasPixels();
  }
  bool wait(Texture& t) override {
    // This cannot block for the browser: it asks, then reports whether the pixels are here
    // already.
    pages_.want(page_);
    return t.hasPixels();
  }
  bool reloadable() const override { return false; }

 private:
  WebPages& pages_;
  int page_;
};

}  // namespace

WebPages& WebPages::get() {
  static WebPages pages;
  return pages;
}

PageStreamer WebPages::streamer() {
  return [this](Texture& t, const PageEntry& e) {
    // A page's number is its position in a list that only grows, so it stays valid. The texture is
    // kept by address and must stay where it is.
    const int page = static_cast<int>(pages_.size());
    pages_.push_back({&t, e, false, {}});
    t.source = std::make_shared<PageFromBrowser>(*this, page);
  };
}

void WebPages::want(int page) {
  if (page < 0 || static_cast<size_t>(page) >= pages_.size() || pages_[static_cast<size_t>(page)].asked) return;
  // Not cleared again, so a page drawn in many frames is requested once.
  pages_[static_cast<size_t>(page)].asked = true;
  er_pages_want(page, pages_[static_cast<size_t>(page)].entry.file.c_str());
}

std::string WebPages::check(int page, const uint8_t* data, size_t size) const {
  if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return "no such page";
  return checkPage(pages_[static_cast<size_t>(page)].entry, data, size);
}

uint8_t* WebPages::pixels(int page, int width, int height) {
  if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return nullptr;
  Page& p = pages_[static_cast<size_t>(page)];
  if (width != p.entry.width || height != p.entry.height) return nullptr;
  // A 512 by 256 page takes 524288 bytes. The pointer returned holds until done() moves the buffer
  // away or pixels() is called again for this page.
  p.incoming.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return p.incoming.data();
}

void WebPages::done(int page) {
  if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return;
  Page& p = pages_[static_cast<size_t>(page)];
  // A done without a buffer, or a second one, changes nothing.
  if (p.incoming.empty()) return;
  p.texture->rgba = std::move(p.incoming);
  p.incoming = {};
  ++p.texture->version;
}

}  // namespace rt

// --- entry points for pages.js ---

namespace {
std::string g_problem;
}

extern "C" {

// Returns null when the bytes are the packed ones, else the problem (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* er_web_page_check(int page, const uint8_t* data, int size) {
  // A negative size is passed as 0, since the cast would make it huge.
  g_problem = rt::WebPages::get().check(page, data, size > 0 ? static_cast<size_t>(size) : 0);
  return g_problem.empty() ? nullptr : g_problem.c_str();
}

EMSCRIPTEN_KEEPALIVE uint8_t* er_web_page_pixels(int page, int width, int height) {
  return rt::WebPages::get().pixels(page, width, height);
}

EMSCRIPTEN_KEEPALIVE void er_web_page_done(int page) { rt::WebPages::get().done(page); }
}

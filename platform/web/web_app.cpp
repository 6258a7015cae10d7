#include "web_app.h"

#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "gl/gl_renderer.h"
#include "automation/node_path.h"
#include "page_js.h"
#include "core/render_tree.h"

namespace rt {

namespace {
WebApp* g_app = nullptr;
constexpr const char* kCanvas = "#game";
}  // namespace

WebApp* WebApp::current() { return g_app; }

namespace {

// The attributes that change what the stage looks like, as the context has them.
void checkAttributes(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx, const EmscriptenWebGLContextAttributes& want) {
  EmscriptenWebGLContextAttributes got;
  if (emscripten_webgl_get_context_attributes(ctx, &got) != EMSCRIPTEN_RESULT_SUCCESS) return;
  std::string differ;
  auto compare = [&](const char* name, EM_BOOL w, EM_BOOL g) {
    if (!w != !g) differ += std::string(differ.empty() ? "" : ", ") + name + (g ? " on" : " off");
  };
  compare("alpha", want.alpha, got.alpha);
  compare("depth", want.depth, got.depth);
  compare("stencil", want.stencil, got.stencil);
  compare("antialias", want.antialias, got.antialias);
  compare("premultipliedAlpha", want.premultipliedAlpha, got.premultipliedAlpha);
  compare("preserveDrawingBuffer", want.preserveDrawingBuffer, got.preserveDrawingBuffer);
  if (!differ.empty()) throw WebError("the page made the WebGL context with other attributes than the game's: " + differ);
}

}  // namespace

WebApp::WebApp() {
  er_page_install();
  er_page_fit_canvas(&width_, &height_);

  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 1;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;  // the stage is opaque; the page below never shows through
  a.depth = EM_FALSE;
  a.stencil = EM_FALSE;
  a.antialias = EM_FALSE;  // the renderer's own coverage rules, as in the compositor
  a.premultipliedAlpha = EM_TRUE;
  a.preserveDrawingBuffer = EM_FALSE;
  // The renderer draws with WebGL 1 alone; turning on every extension the
  // browser offers costs a round trip to the GPU each, at start.
  a.enableExtensionsByDefault = EM_FALSE;
  // The page made this context already, as it checked for WebGL, with these
  // attributes (index.html); a canvas hands back the context it has, whatever
  // is asked, so the two must agree.
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context(kCanvas, &a);
  if (ctx <= 0) throw WebError("this browser did not give the game a WebGL context");
  checkAttributes(ctx, a);
  context_ = static_cast<int>(ctx);
  emscripten_webgl_make_context_current(ctx);
  makeRenderer();

  // Phones drop the GPU's contents when they need the memory; the renderer
  // is made afresh on restore and uploads every picture again.
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, [](int, const void*, void* self) -> EM_BOOL {
    static_cast<WebApp*>(self)->contextLost_ = true;
    return EM_TRUE;  // asks for the context back
  });
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, [](int, const void*, void* self) -> EM_BOOL {
    auto* app = static_cast<WebApp*>(self);
    app->contextLost_ = false;
    emscripten_webgl_make_context_current(app->context_);
    try {
      app->makeRenderer();
    } catch (const std::exception& e) {
      er_page_fail(e.what());
      app->stopped_ = true;
    }
    app->mustDraw_ = true;
    return EM_TRUE;
  });
  g_app = this;
}

WebApp::~WebApp() {
  if (g_app == this) g_app = nullptr;
}

void WebApp::makeRenderer() {
  renderer_.reset();  // the old one's objects belong to the lost context
  renderer_ = std::make_unique<GlRenderer>();
}

void WebApp::run(Runtime& runtime, WebHooks hooks) {
  rt_ = &runtime;
  hooks_ = std::move(hooks);
  start_ = emscripten_get_now();
  emscripten_request_animation_frame_loop(&WebApp::frameCallback, this);
}

int WebApp::frameCallback(double time, void* self) { return static_cast<WebApp*>(self)->frame(time) ? EM_TRUE : EM_FALSE; }

bool WebApp::frame(double time) {
  if (stopped_ || !rt_) return false;
  guarded([&] {
    int w = width_, h = height_;
    if (er_page_fit_canvas(&w, &h)) {
      width_ = w;
      height_ = h;
      rt_->resize(w, h);  // delivered by this turn, so the frame below is laid out anew
      mustDraw_ = true;
    }
    rt_->turn(time - start_);
    if (rt_->quitRequested()) {
      stopped_ = true;
      return;
    }
    if (!contextLost_ && gate_.due(rt_->stage(), list_, mustDraw_)) {
      // A frame whose pages the browser is still fetching or decoding waits
      // for them; the last frame stays up meanwhile.
      if (renderer_->prepare(list_)) {
        draw();
      } else {
        gate_.notDrawn();
        er_page_waiting();
      }
    }
  });
  return !stopped_;
}

void WebApp::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    // Nothing is left to run the game: say so rather than freeze.
    std::fprintf(stderr, "escape-room: %s\n", e.what());
    er_page_fail((std::string("The game stopped: ") + e.what()).c_str());
    stopped_ = true;
  }
}

void WebApp::draw() {
  renderer_->drawFrame(list_, width_, height_, rt_->stage().background());
  mustDraw_ = false;
  er_page_frame(static_cast<int>(list_.size()));
  if (firstFrame_) {
    firstFrame_ = false;
    er_page_ready();
  }
}

void WebApp::turnNow() {
  if (stopped_ || !rt_) return;
  guarded([this] {
    rt_->turn(emscripten_get_now() - start_);
    if (rt_->quitRequested()) stopped_ = true;
  });
}

void WebApp::touch(int phase, double x, double y) {
  if (stopped_ || !rt_) return;
  Point p{x, y};
  switch (phase) {
    case 0: rt_->touchDown(p); break;
    case 1: rt_->touchMove(p); break;
    default:
      rt_->touchUp(p);
      turnNow();  // within the gesture: a field it focuses may open the keyboard
      break;
  }
}

void WebApp::text(const std::string& utf8) {
  if (stopped_ || !rt_) return;
  rt_->textInput(utf8);
}

void WebApp::key(int k) {
  if (stopped_ || !rt_) return;
  rt_->keyDown(k == 0 ? Key::Tab : Key::Backspace);
}

void WebApp::back() {
  if (stopped_ || !rt_) return;
  rt_->keyDown(Key::Back);
  // At once, so the page knows before it returns whether the game took the
  // press or left.
  turnNow();
}

void WebApp::visible(bool shown) {
  if (stopped_ || !rt_) return;
  rt_->focus(shown);
  // A hidden page gets no animation frames: the sounds stop now, not on return.
  if (!shown) turnNow();
}

std::string WebApp::stateJson() {
  if (!hooks_.state) return "null";
  auto state = hooks_.state();
  // The frame ticks so far: a test holds a touch for a number of ticks, as the
  // headless runner does, whatever pace the browser keeps.
  if (rt_ && state.is_object()) state["ticks"] = rt_->tickCount();
  return state.dump();
}

std::string WebApp::nodeCentreJson(const std::string& path) {
  if (!rt_) return "null";
  Node* base = hooks_.pathBase ? hooks_.pathBase() : &rt_->stage();
  Node* n = base ? findByPath(*base, path) : nullptr;
  // What the platform itself shows over the game (the rating prompt) stands on the stage.
  if (!n) n = findByPath(rt_->stage(), path);
  if (!n) return "null";
  Rect b = visibleStageBounds(*n);
  if (b.isEmpty()) return "null";
  return nlohmann::json::array({b.x + b.width / 2, b.y + b.height / 2}).dump();
}

std::string WebApp::textOfJson(const std::string& path) {
  if (!rt_) return "null";
  Node* base = hooks_.pathBase ? hooks_.pathBase() : &rt_->stage();
  const TextContent* t = base ? textFieldOf(findByPath(*base, path)) : nullptr;
  return t ? nlohmann::json(t->text()).dump() : "null";
}

void WebApp::addTestField() {
  if (!rt_) return;
  Node* base = hooks_.pathBase ? hooks_.pathBase() : &rt_->stage();
  if (!base || base->child("testField")) return;
  Placement p;
  p.kind = Placement::Kind::Text;
  p.instanceName = "testField";
  p.text = {.width = 120, .size = 40, .color = 0x4a2a14, .align = TextAlign::Center, .bold = true};
  std::shared_ptr<Node> node = rt_->instantiate(p);
  node->setPosition(340, 300);
  TextContent* t = textFieldOf(node.get());
  t->setEditable(true);
  t->setRestriction("0-9");
  t->setMaxChars(2);
  t->setTabIndex(1);
  Runtime* rt = rt_;
  node->on(EventType::TextChanged, {this, "testField"}, [rt, t](Event&) {
    if (t->text().size() >= 2) rt->stage().clearFocus();
  });
  base->addChild(std::move(node));
}

}  // namespace rt

// --- entry points for page.js ---

namespace {
std::string g_reply;  // the last string handed to the page, read before the next call
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void er_web_touch(int phase, double x, double y) {
  if (rt::WebApp* app = rt::WebApp::current()) app->touch(phase, x, y);
}

EMSCRIPTEN_KEEPALIVE void er_web_text(const char* utf8) {
  if (rt::WebApp* app = rt::WebApp::current(); app && utf8) app->text(utf8);
}

EMSCRIPTEN_KEEPALIVE void er_web_key(int k) {
  if (rt::WebApp* app = rt::WebApp::current()) app->key(k);
}

EMSCRIPTEN_KEEPALIVE const char* er_web_text_of(const char* path) {
  rt::WebApp* app = rt::WebApp::current();
  g_reply = app && path ? app->textOfJson(path) : "null";
  return g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE void er_web_add_test_field() {
  if (rt::WebApp* app = rt::WebApp::current()) app->addTestField();
}

EMSCRIPTEN_KEEPALIVE void er_web_back() {
  if (rt::WebApp* app = rt::WebApp::current()) app->back();
}

EMSCRIPTEN_KEEPALIVE void er_web_visible(int shown) {
  if (rt::WebApp* app = rt::WebApp::current()) app->visible(shown != 0);
}

EMSCRIPTEN_KEEPALIVE const char* er_web_state_json() {
  rt::WebApp* app = rt::WebApp::current();
  g_reply = app ? app->stateJson() : "null";
  return g_reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* er_web_node_centre(const char* path) {
  rt::WebApp* app = rt::WebApp::current();
  g_reply = app && path ? app->nodeCentreJson(path) : "null";
  return g_reply.c_str();
}
}

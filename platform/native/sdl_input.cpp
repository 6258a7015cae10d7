#include "sdl_input.h"

#include <cmath>

#include "sdl_window.h"

namespace rt {

namespace {

// Stage positions to a hundredth of a pixel keep recordings readable.
double tidy(double v) { return std::round(v * 100) / 100; }

}  // namespace

SdlInput::SdlInput(const SdlWindow& window) : window_(window) {
  window_.drawableSize(stageW_, stageH_);
  updateScale();
  Uint32 flags = SDL_GetWindowFlags(window_.handle());
  visible_ = !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void SdlInput::updateScale() { window_.pixelScale(scaleX_, scaleY_); }

Point SdlInput::fromWindow(int x, int y) const { return {tidy(x * scaleX_), tidy(y * scaleY_)}; }

Point SdlInput::fromFinger(float x, float y) const {
  return {tidy(static_cast<double>(x) * stageW_), tidy(static_cast<double>(y) * stageH_)};
}

void SdlInput::focus(bool gained, std::vector<UserEvent>& out) {
  if (gained == focused_) return;  // the window and the app lifecycle both report it
  focused_ = gained;
  if (!gained && touch_ != Touch::None) {
    // The release will never come to us: end the touch where it was.
    out.push_back({UserEvent::Kind::Up, last_});
    touch_ = Touch::None;
  }
  out.push_back({gained ? UserEvent::Kind::FocusGained : UserEvent::Kind::FocusLost});
}

void SdlInput::checkSize(std::vector<UserEvent>& out) {
  int w = 0, h = 0;
  window_.drawableSize(w, h);
  if (w <= 0 || h <= 0 || (w == stageW_ && h == stageH_)) return;
  stageW_ = w;
  stageH_ = h;
  updateScale();
  redraw_ = true;
  UserEvent e{UserEvent::Kind::Resize};
  e.w = w;
  e.h = h;
  out.push_back(e);
}

void SdlInput::handle(const SDL_Event& e, std::vector<UserEvent>& out) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches come as finger events; SDL's mouse copies of them are skipped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || touch_ != Touch::None) break;
      touch_ = Touch::Mouse;
      last_ = fromWindow(e.button.x, e.button.y);
      out.push_back({UserEvent::Kind::Down, last_});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touch_ != Touch::Mouse) break;
      last_ = fromWindow(e.motion.x, e.motion.y);
      out.push_back({UserEvent::Kind::Move, last_});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || touch_ != Touch::Mouse) break;
      touch_ = Touch::None;
      last_ = fromWindow(e.button.x, e.button.y);
      out.push_back({UserEvent::Kind::Up, last_});
      break;
    case SDL_FINGERDOWN:
      // The mouse's copies as touches, and every finger after the first, are skipped.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || touch_ != Touch::None) break;
      touch_ = Touch::Finger;
      touchDevice_ = e.tfinger.touchId;
      finger_ = e.tfinger.fingerId;
      last_ = fromFinger(e.tfinger.x, e.tfinger.y);
      out.push_back({UserEvent::Kind::Down, last_});
      break;
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (touch_ != Touch::Finger || e.tfinger.touchId != touchDevice_ || e.tfinger.fingerId != finger_) break;
      last_ = fromFinger(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERUP) touch_ = Touch::None;
      out.push_back({e.type == SDL_FINGERUP ? UserEvent::Kind::Up : UserEvent::Kind::Move, last_});
      break;
    case SDL_KEYDOWN: {
      // A held key repeats; the back key and Tab are one press, Backspace goes on deleting.
      const SDL_Keycode k = e.key.keysym.sym;
      if (!e.key.repeat && (k == SDLK_ESCAPE || k == SDLK_AC_BACK)) out.push_back({UserEvent::Kind::Back});
      if (!e.key.repeat && k == SDLK_TAB) out.push_back({UserEvent::Kind::Tab});
      if (k == SDLK_BACKSPACE || k == SDLK_KP_BACKSPACE) out.push_back({UserEvent::Kind::Backspace});
      // With Num Lock on the keypad's digits come as text; off, they are digits all the same.
      if (k >= SDLK_KP_1 && k <= SDLK_KP_0 && !(e.key.keysym.mod & KMOD_NUM) && SDL_IsTextInputActive()) {
        UserEvent t{UserEvent::Kind::Text};
        t.text = std::string(1, k == SDLK_KP_0 ? '0' : static_cast<char>('1' + (k - SDLK_KP_1)));
        out.push_back(std::move(t));
      }
      break;
    }
    case SDL_TEXTINPUT: {
      UserEvent t{UserEvent::Kind::Text};
      t.text = e.text.text;
      if (!t.text.empty()) out.push_back(std::move(t));
      break;
    }
    case SDL_APP_WILLENTERBACKGROUND: focus(false, out); break;
    case SDL_APP_DIDENTERFOREGROUND: focus(true, out); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focus(false, out); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focus(true, out); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: checkSize(out); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: visible_ = false; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          visible_ = true;
          redraw_ = true;
          break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace rt

#pragma once
// The runtime the game stands on: the stage and its tree, the library of art,
// behaviours by class name, time, tweens, input and the outside services. The
// backend drives it one loop turn at a time.
//
// A turn, in this order: deliver queued input and service events; fire due
// timers, intervals and delays in time order; advance tweens; run the frame tick
// if one is due (EnterFrame handlers, then every playing clip advances one frame
// and its actions run); last, the keyboard focus is checked (Stage::checkFocus).
// Drawing is the backend's, when sceneVersion() moved.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "behaviour.h"
#include "clip.h"
#include "input.h"
#include "library.h"
#include "scheduler.h"
#include "services/http.h"
#include "services/picture.h"
#include "services/rating_prompt.h"
#include "services/sound.h"
#include "services/system.h"
#include "services/text_input.h"
#include "services/video_player.h"
#include "services/web_view.h"
#include "services/xml.h"
#include "stage.h"
#include "text_content.h"
#include "tween.h"

namespace rt {

inline constexpr double kFrameRate = 30.0;
inline constexpr double kFrameMs = 1000.0 / kFrameRate;

struct Services {
  std::unique_ptr<SoundService> sound;
  std::unique_ptr<HttpService> http;
  std::unique_ptr<SystemService> system;
  // The online extras' services; a platform without one leaves it null.
  std::unique_ptr<XmlService> xml;
  std::unique_ptr<PictureService> pictures;
  std::unique_ptr<WebViewService> webView;
  std::unique_ptr<VideoPlayerService> video;
  std::unique_ptr<RatingPromptService> rating;
  // The keyboard for text fields; none: fields still take typing, no keyboard opens.
  std::unique_ptr<TextInputService> textInput;
};

class Runtime {
 public:
  explicit Runtime(int stageWidth = 800, int stageHeight = 480);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Stage& stage() { return *stage_; }
  const Stage& stage() const { return *stage_; }
  Scheduler& timers() { return timers_; }
  Tweens& tweens() { return tweens_; }
  Input& input() { return input_; }
  Library& library() { return library_; }
  Behaviours& behaviours() { return behaviours_; }
  Services& services() { return services_; }
  SoundService& sound() { return *services_.sound; }
  HttpService& http() { return *services_.http; }
  SystemService& system() { return *services_.system; }
  void setTextFactory(TextFactory f) { textFactory_ = std::move(f); }

  // --- building from the art ---
  // A clip of the class with its frame-1 children, no action run yet. Throws
  // std::invalid_argument for an unknown class.
  std::shared_ptr<Clip> create(std::string_view className);
  // The node for one placement of a symbol's layer.
  std::shared_ptr<Node> instantiate(const Placement& p);
  // Adds a created clip under `parent` and runs the frame-1 actions it owes.
  Clip& attach(Node& parent, std::shared_ptr<Clip> clip);

  // --- the loop ---
  double now() const { return timers_.now(); }
  uint64_t tickCount() const { return ticks_; }
  // Runs one loop turn at time `nowMs` (never earlier than the last).
  void turn(double nowMs);
  // Earliest time at which a turn has work (timers, tween ends, the next tick).
  double nextWakeup() const;
  // Headless: runs turns at every due event and at each display refresh until `t`.
  void advanceTo(double t, double refreshMs = 1000.0 / 60.0);

  // --- events from the backend (queued, delivered at the next turn) ---
  void post(std::function<void()> fn, std::weak_ptr<Node> guard = {});
  void touchDown(Point p);
  void touchMove(Point p);
  void touchUp(Point p);
  // The back key, and Tab and Backspace for the text field with the focus
  // (when no KeyDown handler consumed them).
  void keyDown(Key k);
  // What the player typed (UTF-8): the one way text reaches the field with the
  // keyboard focus, from every keyboard and from the runner.
  void textInput(std::string utf8);
  void focus(bool gained);
  void resize(int w, int h);
  // Delivers queued events now (the first step of a turn).
  void deliverEvents();
  // Services that answer later (HTTP, image loading) are polled at the start of
  // every turn, before queued events are delivered; they post() their answers.
  void addPoller(std::function<void()> poll) { pollers_.push_back(std::move(poll)); }

  // Handlers of the frame tick.
  void onFrame(HandlerKey key, std::function<void()> fn, std::weak_ptr<Node> guard = {});
  void offFrame(const HandlerKey& key);
  bool hasFrameHandler(const HandlerKey& key) const;

  // Set once the app ended (exit button or an unconsumed back press).
  bool quitRequested() const { return quit_; }
  int exitCode() const { return exitCode_; }
  void requestQuit(int code) { quit_ = true; exitCode_ = code; }

 private:
  void frameTick();

  std::shared_ptr<Stage> stage_;
  Scheduler timers_;
  Tweens tweens_;
  Input input_;
  Library library_;
  Behaviours behaviours_;
  Services services_;
  TextFactory textFactory_;
  std::deque<std::pair<std::function<void()>, std::pair<std::weak_ptr<Node>, bool>>> queue_;
  struct FrameHandler {
    HandlerKey key;
    std::shared_ptr<std::function<void()>> fn;
    std::weak_ptr<Node> guard;
    bool guarded;
  };
  std::vector<FrameHandler> frameHandlers_;
  std::vector<std::function<void()>> pollers_;
  double nextTick_ = kFrameMs;
  uint64_t ticks_ = 0;
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace rt

/*
 * Runs the program in turns on a millisecond clock. Input calls only queue work; turn() then runs
 * the pollers, the queue, timers, tweens and, when one is due, a frame tick, and checks the focus
 * last. nextWakeup says when the next turn is owed, and advanceTo steps through turns up to a
 * given time. create and instantiate build nodes from the library's definitions, and attach puts a
 * finished clip into the tree.
 */
#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace rt {

// input_ is built from *stage_, so stage_ must be declared before it in the class, as members are
// built in declaration order.
Runtime::Runtime(int stageWidth, int stageHeight)
    : stage_(std::make_shared<Stage>(stageWidth, stageHeight)), tweens_(timers_), input_(*stage_) {
  textFactory_ = [](const TextSpec& spec) { return std::make_unique<UndrawnText>(spec); };
  // The service is looked up at each call, so one set after construction is found too.
  stage_->setKeyboard([this] { return services_.textInput.get(); });
}

Runtime::~Runtime() {
  // Clips hold behaviours that may reach the services while they go.
  stage_->removeAllChildren();
}

// The behaviour is set before construct() runs, so it is in place by then. The clip returned has
// no parent yet; attach adds one to the tree.
std::shared_ptr<Clip> Runtime::create(std::string_view className) {
  const SymbolDef* def = library_.symbol(className);
  if (!def) throw std::invalid_argument("no symbol of class " + std::string(className));
  auto clip = std::make_shared<Clip>(*def, *this);
  clip->setBehaviour(behaviours_.make(className));
  clip->construct();
  return clip;
}

// Pictures, texts and shapes are made non-interactive, so a touch on them goes to the clip that
// holds them. An unknown class or graphic name throws.
std::shared_ptr<Node> Runtime::instantiate(const Placement& p) {
  std::shared_ptr<Node> node;
  switch (p.kind) {
    case Placement::Kind::Clip:
      node = create(p.ref);
      break;
    case Placement::Kind::Graphic: {
      const Graphic* g = library_.graphic(p.ref);
      if (!g) throw std::invalid_argument("no graphic named " + p.ref);
      node = std::make_shared<Node>();
      node->setContent(std::make_unique<Sprite>(g));
      node->setInteractive(false);
      break;
    }
    case Placement::Kind::Text:
      node = std::make_shared<Node>();
      node->setContent(textFactory_(p.text));
      node->setInteractive(false);
      break;
    case Placement::Kind::Shape:
      node = std::make_shared<Node>();
      node->setContent(std::make_unique<RectShape>(p.shape, p.hitArea ? 0u : p.shapeColor));
      node->setInteractive(false);
      break;
  }
  node->setName(p.instanceName);
  return node;
}

Clip& Runtime::attach(Node& parent, std::shared_ptr<Clip> clip) {
  Clip& ref = *clip;
  // Added first, so that its first actions run with the parent already in place.
  parent.addChild(clip);
  Clip::runPendingFirstActions(ref);
  return ref;
}

// The guard is tested at delivery, not here; the flag marks whether one was given, as an empty
// weak_ptr looks expired too.
void Runtime::post(std::function<void()> fn, std::weak_ptr<Node> guard) {
  bool guarded = assigned(guard);
  queue_.push_back({std::move(fn), {std::move(guard), guarded}});
}

void Runtime::touchDown(Point p) {
  post([this, p] { input_.touchDown(p); });
}
void Runtime::touchMove(Point p) {
  post([this, p] { input_.touchMove(p); });
}
void Runtime::touchUp(Point p) {
  post([this, p] { input_.touchUp(p); });
}

void Runtime::keyDown(Key k) {
  post([this, k] {
    Event e{EventType::KeyDown};
    e.key = k;
    e.target = e.currentTarget = stage_.get();
    stage_->dispatch(e);
    // A back press that no handler consumed goes to the system, which leaves.
    if (k == Key::Back && !e.handled && services_.system) services_.system->leave();
    // Tab and Backspace edit text only when no handler took the key.
    if ((k == Key::Tab || k == Key::Backspace) && !e.handled) stage_->typeKey(k);
  });
}

void Runtime::textInput(std::string utf8) {
  post([this, text = std::move(utf8)] { stage_->typeText(text); });
}

void Runtime::focus(bool gained) {
  post([this, gained] {
    Event e{gained ? EventType::Activate : EventType::Deactivate};
    e.target = e.currentTarget = stage_.get();
    stage_->dispatch(e);
  });
}

void Runtime::resize(int w, int h) {
  post([this, w, h] { stage_->resize(w, h); });
}

void Runtime::deliverEvents() {
  // Events posted while delivering wait for the next turn.
  size_t n = queue_.size();
  // With three items queued, a fourth posted by the first waits. The empty test covers items that
  // shrink the queue themselves.
  for (size_t i = 0; i < n && !queue_.empty(); ++i) {
    // Taken out of the queue before it runs, since it may post more.
    auto item = std::move(queue_.front());
    queue_.pop_front();
    if (item.second.second && item.second.first.expired()) continue;
    item.first();
  }
}

void Runtime::onFrame(HandlerKey key, std::function<void()> fn, std::weak_ptr<Node> guard) {
  // A handler whose guard is gone is dead, though it is dropped only at the
  // next tick; its key names an owner by address, which a new owner made
  // meanwhile may have taken over, and that one's handler must not be lost.
  std::erase_if(frameHandlers_, [&](const FrameHandler& h) { return h.key == key && h.guarded && h.guard.expired(); });
  // A live handler under the same key stays, and the new function is dropped.
  if (hasFrameHandler(key)) return;
  bool guarded = assigned(guard);
  frameHandlers_.push_back({std::move(key), std::make_shared<std::function<void()>>(std::move(fn)), std::move(guard), guarded});
}

void Runtime::offFrame(const HandlerKey& key) {
  frameHandlers_.erase(std::remove_if(frameHandlers_.begin(), frameHandlers_.end(),
                                      [&](const FrameHandler& h) { return h.key == key; }),
                       frameHandlers_.end());
}

bool Runtime::hasFrameHandler(const HandlerKey& key) const {
  return std::any_of(frameHandlers_.begin(), frameHandlers_.end(), [&](const FrameHandler& h) { return h.key == key; });
}

namespace {
// Weak pointers, because advancing one clip may destroy another in the list. Clips with a single
// frame have nothing to advance.
void collectPlaying(Node& n, std::vector<std::weak_ptr<Node>>& out) {
  if (Clip* c = n.asClip(); c && c->isPlaying() && c->totalFrames() > 1) out.push_back(n.weak_from_this());
  for (const auto& k : n.children()) collectPlaying(*k, out);
}
}  // namespace

void Runtime::frameTick() {
  ++ticks_;
  // A copy, so handlers may register or remove others while it is walked; new ones wait for the
  // next tick.
  auto handlers = frameHandlers_;
  for (const auto& h : handlers) {
    // Compares the function pointer, not the key: a handler removed and registered again during
    // this tick is a new one and must wait.
    bool still = std::any_of(frameHandlers_.begin(), frameHandlers_.end(), [&](const FrameHandler& x) { return x.fn == h.fn; });
    if (!still) continue;
    if (h.guarded && h.guard.expired()) {
      offFrame(h.key);
      continue;
    }
    (*h.fn)();
  }
  // Clips advance parent before child, in depth order, as they stood when the
  // tick began; clips created by this tick start on their frame 1.
  std::vector<std::weak_ptr<Node>> playing;
  collectPlaying(*stage_, playing);
  for (const auto& w : playing) {
    std::shared_ptr<Node> n = w.lock();
    // Skips clips that an earlier one's advance destroyed or took off the stage.
    if (!n || n->stage() != stage_.get()) continue;
    Clip* c = n->asClip();
    if (c->createdOnTick() == ticks_) continue;
    c->advance();
  }
}

void Runtime::turn(double nowMs) {
  // Time never runs backwards, even if the caller's clock does.
  nowMs = std::max(nowMs, timers_.now());
  for (auto& p : pollers_) p();
  deliverEvents();
  timers_.runUntil(nowMs);
  tweens_.update(nowMs);
  // The small tolerance absorbs rounding from repeatedly adding kFrameMs. At most one tick runs
  // per turn.
  if (nowMs + 1e-9 >= nextTick_) {
    frameTick();
    // Counted from the schedule rather than from now, so a slightly late turn does not shift later
    // ticks.
    nextTick_ += kFrameMs;
    // After a stall the tick resumes from now rather than racing to catch up.
    if (nextTick_ <= nowMs) nextTick_ = nowMs + kFrameMs;
  }
  stage_->checkFocus();
}

double Runtime::nextWakeup() const {
  // Queued work is due at once.
  if (!queue_.empty()) return timers_.now();
  return std::min({timers_.nextDue(), tweens_.nextEnd(), nextTick_});
}

// Also takes a turn at each multiple of refreshMs, which must be above zero. From 20 with a
// refresh of 16 the first is 32; from exactly 32 it is 48.
void Runtime::advanceTo(double t, double refreshMs) {
  double nextRefresh = (std::floor(timers_.now() / refreshMs) + 1) * refreshMs;
  while (!quit_) {
    double next = std::min(nextWakeup(), nextRefresh);
    // A turn due exactly at t still runs.
    if (next > t) break;
    turn(next);
    while (nextRefresh <= next + 1e-9) nextRefresh += refreshMs;
  }
  // Carries the timers on to t when the last turn fell short of it.
  if (!quit_) timers_.runUntil(t);
}

}  // namespace rt

#pragma once
// Code bound to a symbol's class name: frame actions, handlers and fields.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "clip.h"
#include "events.h"
#include "text_content.h"

namespace rt {

class Runtime;

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  Clip& clip() const { return *clip_; }
  Runtime& runtime() const { return clip_->runtime(); }

  // Called once when the behaviour is bound to its clip, before any frame action
  // runs and before the clip has a parent: register frame actions here.
  virtual void attached() {}

  // Nearest enclosing clip whose behaviour is a T, found once and kept. Object
  // clips use it for their room clip. Throws std::logic_error if there is none.
  template <class T>
  T& owner() const {
    if (auto* cached = static_cast<T*>(ownerCache_[&typeid(T)])) return *cached;
    for (Node* n = clip_->parent(); n; n = n->parent()) {
      if (Clip* c = n->asClip()) {
        if (auto* t = dynamic_cast<T*>(c->behaviour())) {
          ownerCache_[&typeid(T)] = t;
          return *t;
        }
      }
    }
    throw std::logic_error("no enclosing clip of the expected kind for " + std::string(clip_->className()));
  }

 protected:
  void frame(int n, std::function<void()> fn) { clip_->setFrameAction(n, std::move(fn)); }
  void frame(std::string_view label, std::function<void()> fn) {
    clip_->setFrameAction(clip_->frameOf(label), std::move(fn));
  }

 public:
  // Handlers registered by a behaviour are keyed by the behaviour and a name,
  // and dropped when its clip is gone. Public so that the parts of a large clip
  // (the room's bar, its clock) register on its behalf.
  void on(Node& target, EventType type, std::string name, Handler fn) {
    target.on(type, HandlerKey{this, std::move(name)}, std::move(fn), clip_->weak_from_this());
  }
  void off(Node& target, EventType type, std::string_view name) {
    target.off(type, HandlerKey{this, std::string(name)});
  }
  bool has(Node& target, EventType type, std::string_view name) const {
    return target.has(type, HandlerKey{this, std::string(name)});
  }
  void onTap(Node& target, std::string name, std::function<void()> fn) {
    on(target, EventType::Tap, std::move(name), [f = std::move(fn)](Event&) { f(); });
  }
  void offTap(Node& target, std::string_view name) { off(target, EventType::Tap, name); }
  // A button's tap that removes itself when it fires, so it runs once until the
  // next frame action registers it again. Marks the node as a button. Null: nothing.
  void tapOnce(Node* target, std::string name, std::function<void()> fn);
  // A weak handle for callbacks (timers, tweens) that must not outlive the clip.
  std::weak_ptr<Node> guard() const { return clip_->weak_from_this(); }

  // The node at a dotted path of instance names below this clip, or null.
  Node* child(std::string_view path) const { return clip_->find(path); }
  // The clip at the path, or null when there is none or it is no clip.
  Clip* clipAt(std::string_view path) const;
  // The behaviour of the clip at the path when it is a T, else null.
  template <class T>
  T* childAs(std::string_view path) const {
    Clip* c = clipAt(path);
    return c ? dynamic_cast<T*>(c->behaviour()) : nullptr;
  }
  // The text of the text field at the path ("" when there is none), and setting it.
  std::string textOf(std::string_view path) const;
  void setText(std::string_view path, std::string text);
  // Shows or hides the node at the path, when there is one.
  void show(std::string_view path, bool visible);
  // The text field at the path (null when there is none), to make it editable:
  // setEditable, setRestriction, setMaxChars, setTabIndex, setSelectable.
  TextContent* textField(std::string_view path) const;
  // Gives the keyboard focus to the field at the path; false (and the focus
  // cleared) when there is no field there that takes typing.
  bool focusOn(std::string_view path);
  // No field has the keyboard focus: the keyboard closes.
  void clearFocus();

 private:
  friend class Clip;
  Clip* clip_ = nullptr;
  mutable std::map<const std::type_info*, void*> ownerCache_;
};

// Class name -> behaviour factory.
class Behaviours {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;
  void bind(std::string className, Factory f) { factories_[std::move(className)] = std::move(f); }
  template <class T>
  void bind(std::string className) {
    bind(std::move(className), [] { return std::make_unique<T>(); });
  }
  bool has(std::string_view className) const { return factories_.find(className) != factories_.end(); }
  std::unique_ptr<Behaviour> make(std::string_view className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : it->second();
  }
  const std::map<std::string, Factory, std::less<>>& all() const { return factories_; }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace rt

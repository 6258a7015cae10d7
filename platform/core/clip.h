#pragma once
// A timeline clip: frames from 1, labels, play and stop, jumps, an action per
// frame, and children that live on spans of frames.
//
// The rules, as the art and the code expect them:
// - Going to a frame updates the children first: instances whose span ends are
//   removed, instances whose span starts are created afresh on their own frame 1,
//   instances that span both frames stay as they are.
// - Then the frame's action runs (on a jump, only the action of the frame landed on).
// - Then the frame-1 actions of the children created by that step run, in depth
//   order, parent before child. A child that was sent to another frame before its
//   turn skips its frame-1 action: the jump already ran the action of its frame.
// - A jump inside an action takes effect at once.
// - Going to the frame the clip is already on changes nothing and runs nothing.
// - A frame the art marks as a stop stops the timeline there, before its action.

#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "node.h"
#include "symbol.h"

namespace rt {

class Behaviour;
class Runtime;

class Clip : public Node {
 public:
  Clip(const SymbolDef& def, Runtime& runtime);
  ~Clip() override;

  std::string_view className() const override { return def_->className; }
  Clip* asClip() override { return this; }
  const Clip* asClip() const override { return this; }
  const SymbolDef& symbol() const { return *def_; }
  Runtime& runtime() const { return *runtime_; }

  int currentFrame() const { return frame_; }
  int totalFrames() const { return def_->frameCount; }
  // The label in force at the current frame (the last one at or before it).
  std::string_view currentLabel() const { return def_->labelAt(frame_); }
  bool isPlaying() const { return playing_; }

  void play();
  void stop();
  // Frames outside 1..totalFrames are clamped; an unknown label throws
  // std::invalid_argument naming the class and the label.
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  // Shows a frame and stops there without running that frame's action.
  void gotoAndStopSilently(int frame);
  void nextFrame() { gotoAndStop(frame_ + 1); }
  void prevFrame() { gotoAndStop(frame_ - 1); }
  int frameOf(std::string_view label) const;

  void setFrameAction(int frame, std::function<void()> action);
  void clearFrameActions() { actions_.clear(); }

  Behaviour* behaviour() const { return behaviour_.get(); }
  void setBehaviour(std::unique_ptr<Behaviour> b);

  // --- used by the runtime ---
  // Builds the children of frame 1 (and theirs) without running any action.
  void construct();
  // Whether the frame-1 action is still owed (created, not yet run, not jumped).
  bool firstActionPending() const { return firstPending_; }
  // Runs owed frame-1 actions in this subtree, parent before child.
  static void runPendingFirstActions(Node& subtree);
  // One frame tick: a playing clip advances one frame (looping after the last).
  void advance();
  uint64_t createdOnTick() const { return createdTick_; }

 private:
  void goTo(int frame, bool runAction);
  void updateChildren(int frame);
  void runAction(int frame);

  const SymbolDef* def_;
  Runtime* runtime_;
  int frame_ = 0;  // 0 until constructed
  bool playing_ = true;
  bool firstPending_ = false;
  uint64_t createdTick_ = 0;
  std::map<int, std::function<void()>> actions_;
  std::unique_ptr<Behaviour> behaviour_;
};

}  // namespace rt

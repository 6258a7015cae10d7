#include "sound_panel.h"

#include <cmath>

#include "core/runtime.h"
#include "core/text_content.h"
#include "shell_clip.h"

namespace shell {

int volumePercent(double volume) { return static_cast<int>(std::floor(volume * 100 + 0.5)); }

void SoundPanel::attached() {
  frame(1, [this] { setUp(); });
}

ShellClip& SoundPanel::shell() const { return owner<ShellClip>(); }

rt::Node* SoundPanel::knob(const char* track) const {
  rt::Node* t = clip().child(track);
  return t ? t->child("slider_mc") : nullptr;
}

void SoundPanel::showVolume(const char* track, double volume) {
  rt::Node* k = knob(track);
  rt::Node* txt = k ? k->child("txt") : nullptr;
  if (auto* field = txt ? dynamic_cast<rt::TextContent*>(txt->content()) : nullptr)
    field->setText(std::to_string(volumePercent(volume)));
}

// The two tracks differ only in their names and fields.
struct SoundPanel::Track {
  const char* name;
  const char* drag;
  const char* stop;
  const char* update;
  rt::Rect SoundPanel::*trackBounds;
  double SoundPanel::*xPos;
  double SoundPanel::*yPos;
  double SoundPanel::*widthPos;
  double SoundPanel::*heightPos;
  rt::Rect SoundPanel::*bounds;
  void (SoundPanel::*setCurVolume)();
  void (SoundPanel::*setVolume)();
  double ShellClip::*volume;
};

void SoundPanel::setUp() {
  static const Track tracks[] = {
      {"track_mc", "dragSlider", "stopSlider", "setVolume", &SoundPanel::trackBounds, &SoundPanel::xPos,
       &SoundPanel::yPos, &SoundPanel::widthPos, &SoundPanel::heightPos, &SoundPanel::bounds,
       &SoundPanel::setCurVolume, &SoundPanel::setVolume, &ShellClip::soundVolume},
      {"sound_mc", "dragSlider1", "stopSlider1", "setVolume1", &SoundPanel::trackBounds1, &SoundPanel::xPos1,
       &SoundPanel::yPos1, &SoundPanel::widthPos1, &SoundPanel::heightPos1, &SoundPanel::bounds1,
       &SoundPanel::setCurVolume1, &SoundPanel::setVolume1, &ShellClip::svol},
  };
  for (const Track& t : tracks) setUpTrack(t);
}

void SoundPanel::setUpTrack(const Track& t) {
  rt::Node* track = clip().child(t.name);
  rt::Node* k = knob(t.name);
  if (!track || !k) return;
  this->*t.trackBounds = track->bounds(track);
  this->*t.xPos = 0;
  this->*t.yPos = (this->*t.trackBounds).y;
  this->*t.widthPos = (this->*t.trackBounds).width - k->width();
  this->*t.heightPos = 0;
  this->*t.bounds = {this->*t.xPos, this->*t.yPos, this->*t.widthPos, this->*t.heightPos};
  (this->*t.setCurVolume)();
  k->setButtonMode(true);
  on(*k, rt::EventType::Press, t.drag, [this, k, &t](rt::Event&) {
    runtime().input().startDrag(*k, false, this->*t.bounds);
    runtime().onFrame({this, t.update}, [this, &t] { (this->*t.setVolume)(); }, guard());
  });
  on(runtime().stage(), rt::EventType::Release, t.stop, [this, &t](rt::Event&) {
    if (runtime().input().dragged() == knob(t.name)) runtime().input().stopDrag();
    runtime().offFrame({this, t.update});
  });
  showVolume(t.name, shell().*t.volume);
}

void SoundPanel::setCurVolume() {
  ShellClip& s = shell();
  rt::Node* k = knob("track_mc");
  s.soundVolume = widthPos > 0 && k ? k->x() / widthPos : 0;
  s.applyMusicVolume();
}

void SoundPanel::setCurVolume1() {
  ShellClip& s = shell();
  rt::Node* k = knob("sound_mc");
  s.svol = widthPos1 > 0 && k ? k->x() / widthPos1 : 0;
  s.applyEffectVolume();
}

void SoundPanel::setVolume() {
  setCurVolume();
  showVolume("track_mc", shell().soundVolume);
}

void SoundPanel::setVolume1() {
  setCurVolume1();
  showVolume("sound_mc", shell().svol);
}

}  // namespace shell

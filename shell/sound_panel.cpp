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

void SoundPanel::setUp() {
  rt::Node* track = clip().child("track_mc");
  rt::Node* track1 = clip().child("sound_mc");
  rt::Node* k = knob("track_mc");
  rt::Node* k1 = knob("sound_mc");
  if (!track || !track1 || !k || !k1) return;

  trackBounds = track->bounds(track);
  xPos = 0;
  yPos = trackBounds.y;
  widthPos = trackBounds.width - k->width();
  heightPos = 0;
  bounds = {xPos, yPos, widthPos, heightPos};
  setCurVolume();
  k->setButtonMode(true);
  on(*k, rt::EventType::Press, "dragSlider", [this, k](rt::Event&) {
    runtime().input().startDrag(*k, false, bounds);
    runtime().onFrame({this, "setVolume"}, [this] { setVolume(); }, guard());
  });
  on(runtime().stage(), rt::EventType::Release, "stopSlider", [this](rt::Event&) {
    if (runtime().input().dragged() == knob("track_mc")) runtime().input().stopDrag();
    runtime().offFrame({this, "setVolume"});
  });
  showVolume("track_mc", shell().soundVolume);

  trackBounds1 = track1->bounds(track1);
  xPos1 = 0;
  yPos1 = trackBounds1.y;
  widthPos1 = trackBounds1.width - k1->width();
  heightPos1 = 0;
  bounds1 = {xPos1, yPos1, widthPos1, heightPos1};
  setCurVolume1();
  k1->setButtonMode(true);
  on(*k1, rt::EventType::Press, "dragSlider1", [this, k1](rt::Event&) {
    runtime().input().startDrag(*k1, false, bounds1);
    runtime().onFrame({this, "setVolume1"}, [this] { setVolume1(); }, guard());
  });
  on(runtime().stage(), rt::EventType::Release, "stopSlider1", [this](rt::Event&) {
    if (runtime().input().dragged() == knob("sound_mc")) runtime().input().stopDrag();
    runtime().offFrame({this, "setVolume1"});
  });
  showVolume("sound_mc", shell().svol);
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

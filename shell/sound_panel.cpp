/*
 * Turns the places of two knobs into the music and effect volumes and shows each as a percentage
 * on its knob. Both tracks run through the same functions, steered by a table of names and member
 * pointers. Set-up measures a track and takes the first volume from where the knob stands in the
 * art. After that a press starts the drag and a per-frame update, and a release on the stage ends
 * both.
 */
#include "sound_panel.h"

#include <cmath>

#include "core/runtime.h"
#include "core/text_content.h"
#include "shell_clip.h"

namespace shell {

// 0.125 gives floor(13.0), so 13; 0.5 gives floor(50.5), so 50.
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
  // Member pointers carry no object: those of SoundPanel are applied to this, those of ShellClip
  // to the owning shell.
  rt::Rect SoundPanel::*trackBounds;
  double SoundPanel::*xPos;
  double SoundPanel::*yPos;
  double SoundPanel::*widthPos;
  double SoundPanel::*heightPos;
  rt::Rect SoundPanel::*bounds;
  double ShellClip::*volume;
  void (ShellClip::*apply)();
};

// The table is static because the handlers of setUpTrack keep references to its rows. The index
// must be kMusic or kEffects.
const SoundPanel::Track& SoundPanel::track(int which) {
  static const Track tracks[] = {
      {"track_mc", "dragSlider", "stopSlider", "setVolume", &SoundPanel::trackBounds, &SoundPanel::xPos,
       &SoundPanel::yPos, &SoundPanel::widthPos, &SoundPanel::heightPos, &SoundPanel::bounds, &ShellClip::soundVolume,
       &ShellClip::applyMusicVolume},
      {"sound_mc", "dragSlider1", "stopSlider1", "setVolume1", &SoundPanel::trackBounds1, &SoundPanel::xPos1,
       &SoundPanel::yPos1, &SoundPanel::widthPos1, &SoundPanel::heightPos1, &SoundPanel::bounds1, &ShellClip::svol,
       &ShellClip::applyEffectVolume},
  };
  return tracks[which];
}

void SoundPanel::setUp() {
  setUpTrack(track(kMusic));
  setUpTrack(track(kEffects));
}

void SoundPanel::setUpTrack(const Track& t) {
  rt::Node* track = clip().child(t.name);
  rt::Node* k = knob(t.name);
  if (!track || !k) return;
  // Measured in the track's own coordinates, the space in which its child, the knob, has its x and
  // y.
  this->*t.trackBounds = track->bounds(track);
  this->*t.xPos = 0;
  this->*t.yPos = (this->*t.trackBounds).y;
  // A track 200 wide with a knob 20 wide leaves a travel of 180, so x = 90 means volume 0.5.
  this->*t.widthPos = (this->*t.trackBounds).width - k->width();
  this->*t.heightPos = 0;
  this->*t.bounds = {this->*t.xPos, this->*t.yPos, this->*t.widthPos, this->*t.heightPos};
  // Needs widthPos from above as its divisor.
  takeVolume(t);
  k->setButtonMode(true);
  on(*k, rt::EventType::Press, t.drag, [this, k, &t](rt::Event&) {
    runtime().input().startDrag(*k, false, this->*t.bounds);
    runtime().onFrame({this, t.update}, [this, &t] { dragVolume(t); }, guard());
  });
  // Listens on the stage, as the pointer may have left the knob when it is let go.
  on(runtime().stage(), rt::EventType::Release, t.stop, [this, &t](rt::Event&) {
    // Both tracks hear each release; only the one whose knob is being dragged stops the drag.
    if (runtime().input().dragged() == knob(t.name)) runtime().input().stopDrag();
    runtime().offFrame({this, t.update});
  });
  showVolume(t.name, shell().*t.volume);
}

// The volume is the knob's place on its travel, applied to the track's channel.
void SoundPanel::takeVolume(const Track& t) {
  ShellClip& s = shell();
  rt::Node* k = knob(t.name);
  const double travel = this->*t.widthPos;
  // Without any travel the volume is 0, which avoids a division by zero.
  s.*t.volume = travel > 0 && k ? k->x() / travel : 0;
  (s.*t.apply)();
}

void SoundPanel::dragVolume(const Track& t) {
  takeVolume(t);
  showVolume(t.name, shell().*t.volume);
}

void SoundPanel::setCurVolume() { takeVolume(track(kMusic)); }
void SoundPanel::setCurVolume1() { takeVolume(track(kEffects)); }
void SoundPanel::setVolume() { dragVolume(track(kMusic)); }
void SoundPanel::setVolume1() { dragVolume(track(kEffects)); }

}  // namespace shell

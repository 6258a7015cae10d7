#pragma once
// dgr15dcopy_11: the sound settings panel. Two tracks with a knob each; a
// knob's place on its track is the volume, shown on the knob as 0 to 100.

#include "core/behaviour.h"
#include "core/geom.h"

namespace shell {

class ShellClip;

class SoundPanel : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "dgr15dcopy_11";
  void attached() override;

  // Music track.
  rt::Rect trackBounds, bounds;
  double xPos = 0, yPos = 0, widthPos = 0, heightPos = 0;
  // Effect track.
  rt::Rect trackBounds1, bounds1;
  double xPos1 = 0, yPos1 = 0, widthPos1 = 0, heightPos1 = 0;

  void setCurVolume();
  void setCurVolume1();
  void setVolume();
  void setVolume1();

 private:
  struct Track;
  static constexpr int kMusic = 0, kEffects = 1;
  static const Track& track(int which);
  void setUp();
  void setUpTrack(const Track& t);
  void takeVolume(const Track& t);
  void dragVolume(const Track& t);
  ShellClip& shell() const;
  rt::Node* knob(const char* track) const;
  void showVolume(const char* track, double volume);
};

// Volume 0..1 as the knob shows it: × 100, halves rounded up.
int volumePercent(double volume);

}  // namespace shell

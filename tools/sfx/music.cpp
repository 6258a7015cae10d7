#include "music.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp.h"

namespace sfx {

namespace {

// 84 beats a minute makes a beat exactly 31500 samples, so every note lands on
// a whole sample and the loop is exactly 16 bars long.
constexpr std::size_t kBeat = 31500;
constexpr std::size_t kBars = 16;
constexpr std::size_t kLoop = kBeat * 4 * kBars;
constexpr double kBeatSeconds = static_cast<double>(kBeat) / kRate;

struct Stereo {
  std::vector<float> left = std::vector<float>(kLoop, 0.0f);
  std::vector<float> right = std::vector<float>(kLoop, 0.0f);
};

// Everything is written around the loop: whatever rings past the end sounds
// again over the start, which is what the listener hears when the loop repeats.
void addWrapped(Stereo& dst, double startBeat, const std::vector<float>& note, double gain,
                double pan) {
  std::size_t start = static_cast<std::size_t>(std::llround(startBeat * kBeat));
  double l = gain * std::cos(pan * kPi / 2.0), r = gain * std::sin(pan * kPi / 2.0);
  for (std::size_t i = 0; i < note.size(); ++i) {
    std::size_t at = (start + i) % kLoop;
    dst.left[at] += static_cast<float>(l * note[i]);
    dst.right[at] += static_cast<float>(r * note[i]);
  }
}

// A slow sweep that fits the loop a whole number of times, so the filter's
// position at the end meets its position at the start.
double loopLfo(double beat, double cycles, double offset) {
  return std::sin(kTwoPi * (cycles * beat / (4.0 * kBars) + offset));
}

struct Chord {
  double bass;
  std::vector<double> notes;
};

// Am9, Fmaj7, Dm9, Esus4 - E; then Am9, Fmaj7(#11), G6, E7. Two bars each.
const Chord kChords[8] = {
    {45, {57, 60, 64, 67, 71}}, {41, {53, 57, 60, 64, 67}}, {38, {50, 53, 57, 60, 64}},
    {40, {52, 57, 59, 64}},     {45, {57, 60, 64, 67, 71}}, {41, {53, 57, 60, 64, 71}},
    {43, {55, 59, 62, 64, 67}}, {40, {52, 56, 59, 62, 64}},
};

void addPads(Stereo& out) {
  Rng rng(2024);
  const double chordBeats = 8.0;
  const double attack = 1.8, decay = 1.2, release = 2.4;
  for (int c = 0; c < 8; ++c) {
    const Chord& chord = kChords[c];
    double startBeat = c * chordBeats;
    double held = chordBeats * kBeatSeconds;
    std::size_t n = samplesOf(held + release);
    for (std::size_t k = 0; k < chord.notes.size(); ++k) {
      double baseNote = chord.notes[k];
      // The suspended fourth of bar 7 resolves to the third halfway through.
      bool suspension = c == 3 && baseNote == 57;
      // Three detuned saws a note, spread across the stereo field.
      const double detune[3] = {-9.0, 0.0, 8.0};
      const double pans[3] = {0.2, 0.5, 0.8};
      for (int v = 0; v < 3; ++v) {
        Saw saw(rng.uniform());
        Svf filter;
        std::vector<float> voice(n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
          double t = static_cast<double>(i) / kRate;
          double note = suspension && t > held / 2.0 ? 56.0 : baseNote;
          double f = midiHz(note) * cents(detune[v] + 3.0 * std::sin(kTwoPi * 0.17 * t + v));
          double beat = startBeat + t / kBeatSeconds;
          double cutoff = 820.0 + 380.0 * loopLfo(beat, 4.0, 0.0) + 120.0 * loopLfo(beat, 7.0, 0.3);
          double y = filter.process(saw.next(f), cutoff, 0.75).low;
          voice[i] = static_cast<float>(smoothAdsr(t, attack, decay, 0.78, held, release) * y);
        }
        addWrapped(out, startBeat, voice, 0.055, pans[v]);
      }
    }
  }
}

void addBass(Stereo& out) {
  for (int bar = 0; bar < static_cast<int>(kBars); ++bar) {
    double f = midiHz(kChords[bar / 2].bass);
    double held = 3.5 * kBeatSeconds, release = 0.8;
    std::vector<float> note(samplesOf(held + release), 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < note.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      phase += kTwoPi * f / kRate;
      double v = std::sin(phase) + 0.22 * std::sin(2.0 * phase) + 0.06 * std::sin(3.0 * phase);
      double gain = bar % 2 == 0 ? 1.0 : 0.75;  // the second bar of a chord leans back
      note[i] = static_cast<float>(gain * smoothAdsr(t, 0.06, 0.8, 0.55, held, release) * v);
    }
    addWrapped(out, bar * 4.0, note, 0.16, 0.5);
  }
}

struct MelodyNote {
  double beat, midi, beats, velocity;
};

// A sparse celesta line over the chords; the last phrase climbs back to the
// E that opens the loop.
const MelodyNote kMelody[] = {
    // bars 1-2, Am9
    {0, 76, 1, 0.8}, {1, 81, 0.5, 0.6}, {1.5, 83, 0.5, 0.6}, {2, 84, 1.5, 0.8}, {3.5, 83, 0.5, 0.55},
    {4, 79, 2, 0.7}, {6, 76, 2, 0.6},
    // bars 3-4, Fmaj7
    {8, 81, 1, 0.75}, {9, 84, 0.5, 0.6}, {9.5, 88, 1.5, 0.8}, {11, 84, 1, 0.6},
    {12, 81, 2.5, 0.7}, {14.5, 79, 0.5, 0.5}, {15, 76, 1, 0.55},
    // bars 5-6, Dm9
    {16, 77, 1, 0.7}, {17, 81, 0.5, 0.6}, {17.5, 84, 0.5, 0.6}, {18, 88, 1.5, 0.8},
    {19.5, 86, 0.5, 0.55}, {20, 84, 2, 0.7}, {22, 81, 2, 0.6},
    // bars 7-8, Esus4 - E
    {24, 83, 1, 0.7}, {25, 81, 1, 0.6}, {26, 76, 2, 0.65}, {28, 80, 1.5, 0.7}, {29.5, 83, 0.5, 0.55},
    {30, 76, 2, 0.6},
    // bars 9-10, Am9
    {32, 84, 1, 0.75}, {33, 83, 1, 0.6}, {34, 81, 1, 0.65}, {35, 76, 1, 0.55}, {36, 79, 3, 0.7},
    {39.5, 81, 0.5, 0.5},
    // bars 11-12, Fmaj7(#11)
    {40, 83, 1, 0.7}, {41, 84, 1, 0.65}, {42, 88, 2, 0.8}, {44, 86, 1, 0.6}, {45, 84, 1, 0.6},
    {46, 81, 2, 0.65},
    // bars 13-14, G6
    {48, 79, 1, 0.7}, {49, 83, 1, 0.6}, {50, 86, 1.5, 0.75}, {51.5, 88, 0.5, 0.6}, {52, 86, 2, 0.7},
    {54, 83, 2, 0.6},
    // bars 15-16, E7
    {56, 81, 1, 0.65}, {57, 83, 1, 0.6}, {58, 76, 2, 0.6}, {60, 80, 1.5, 0.7}, {61.5, 83, 0.5, 0.55},
    {62, 86, 1, 0.6}, {63, 83, 1, 0.5},
};

std::vector<float> celesta(double freq, double seconds, double velocity) {
  // Bright, struck, quickly mellowing; higher notes die away sooner.
  double tau = 1.1 * std::sqrt(523.0 / freq);
  std::vector<float> note(samplesOf(seconds + 1.2), 0.0f);
  addFmTone(note, 0.0,
            {freq, 0.8 * velocity, tau, 1.0, 1.2 + 0.6 * velocity, 0.05, 0.3, 0.0015, seconds, 0.35});
  addFmTone(note, 0.0, {freq * 4.0, 0.12 * velocity, 0.12, 1.0, 0.2, 0.05, 0.0, 0.001, seconds, 0.1});
  return note;
}

void addMelody(Stereo& dry, Stereo& send) {
  for (const MelodyNote& n : kMelody) {
    auto note = celesta(midiHz(n.midi), (n.beats + 0.5) * kBeatSeconds, n.velocity);
    addWrapped(dry, n.beat, note, 0.28, 0.56);
    addWrapped(send, n.beat, note, 0.28, 0.5);
  }
}

// Runs a stateful effect over the loop twice and keeps the second pass: by then
// the effect carries the end of the loop into its start, as it will in play.
template <class Step>
void aroundTheLoop(Step step) {
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < kLoop; ++i) step(i, pass == 1);
  }
}

// Dotted-eighth echo bouncing between the sides, darker with each repeat.
Stereo pingPong(const Stereo& in) {
  const std::size_t delay = kBeat * 3 / 4;
  std::vector<double> lineL(delay, 0.0), lineR(delay, 0.0);
  OnePole toneL(2600.0), toneR(2600.0);
  std::size_t pos = 0;
  Stereo out;
  aroundTheLoop([&](std::size_t i, bool keep) {
    double inMono = 0.5 * (in.left[i] + in.right[i]);
    double l = lineL[pos], r = lineR[pos];
    lineL[pos] = inMono + 0.42 * toneR.process(r);
    lineR[pos] = 0.42 * toneL.process(l);
    if (++pos == delay) pos = 0;
    if (keep) {
      out.left[i] = static_cast<float>(l);
      out.right[i] = static_cast<float>(r);
    }
  });
  return out;
}

Stereo reverb(const Stereo& in) {
  Reverb room(0.86, 0.35);
  Biquad lowCutL = Biquad::highPass(160.0, 0.7);
  Stereo out;
  aroundTheLoop([&](std::size_t i, bool keep) {
    double l, r;
    room.process(lowCutL.process(0.5 * (in.left[i] + in.right[i])), l, r);
    if (keep) {
      out.left[i] = static_cast<float>(l);
      out.right[i] = static_cast<float>(r);
    }
  });
  return out;
}

}  // namespace

Sound makeMusic() {
  Stereo pads, bass, melody, melodySend;
  addPads(pads);
  addBass(bass);
  addMelody(melody, melodySend);
  Stereo echoes = pingPong(melodySend);

  Stereo reverbIn;
  for (std::size_t i = 0; i < kLoop; ++i) {
    reverbIn.left[i] = 0.45f * pads.left[i] + 0.8f * melody.left[i] + 0.6f * echoes.left[i];
    reverbIn.right[i] = 0.45f * pads.right[i] + 0.8f * melody.right[i] + 0.6f * echoes.right[i];
  }
  Stereo wet = reverb(reverbIn);

  Sound s;
  s.id = "bg";
  s.quality = 0.25f;
  s.channels.assign(2, std::vector<float>(kLoop, 0.0f));
  for (std::size_t i = 0; i < kLoop; ++i) {
    s.channels[0][i] = pads.left[i] + bass.left[i] + melody.left[i] + 0.35f * echoes.left[i] +
                       0.9f * wet.left[i];
    s.channels[1][i] = pads.right[i] + bass.right[i] + melody.right[i] + 0.35f * echoes.right[i] +
                       0.9f * wet.right[i];
  }
  // One gain for both sides keeps the stereo image.
  float loudest = 0.0f;
  for (const auto& c : s.channels) {
    for (float v : c) loudest = std::max(loudest, std::fabs(v));
  }
  // Below the effects: the music sits behind what the player does.
  float gain = loudest > 0.0f ? 0.65f / loudest : 1.0f;
  for (auto& c : s.channels) {
    for (float& v : c) v *= gain;
  }
  return s;
}

}  // namespace sfx

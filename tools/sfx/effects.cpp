#include "effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp.h"

namespace sfx {

namespace {

std::vector<float> blank(double seconds) { return std::vector<float>(samplesOf(seconds), 0.0f); }

Sound mono(const char* id, std::vector<float> samples, double peak) {
  fadeEnds(samples, 0.0, 0.008);
  normalise(samples, peak);
  Sound s;
  s.id = id;
  s.channels.push_back(std::move(samples));
  s.quality = 0.5f;
  return s;
}

// A touch of room around a dry effect; the buffer grows by `tail` seconds.
void addRoom(std::vector<float>& s, double size, double damp, double wet, double tail) {
  // Whatever still rings at the end of the dry part fades rather than cuts.
  fadeEnds(s, 0.0, 0.03);
  s.resize(s.size() + samplesOf(tail), 0.0f);
  Reverb reverb(size, damp);
  Biquad lowCut = Biquad::highPass(220.0, 0.7);  // keeps the tail from booming
  for (std::size_t i = 0; i < s.size(); ++i) {
    double l, r;
    reverb.process(lowCut.process(s[i]), l, r);
    s[i] = static_cast<float>(s[i] + wet * 0.5 * (l + r));
  }
}

void lowPassAll(std::vector<float>& s, double freq) {
  Biquad lp = Biquad::lowPass(freq, 0.707);
  for (float& v : s) v = static_cast<float>(lp.process(v));
}

// A brass-like voice: detuned saws through a low-pass whose opening follows
// the attack, with a vibrato that comes in on held notes.
void addBrass(std::vector<float>& out, double start, double length, double freq, double gain,
              std::uint64_t seed) {
  Rng rng(seed);
  const double detune[3] = {cents(-6.0), 1.0, cents(5.0)};
  Saw saws[3] = {Saw(rng.uniform()), Saw(rng.uniform()), Saw(rng.uniform())};
  Svf filter;
  std::size_t first = samplesOf(start);
  const double release = 0.14;
  std::size_t n = samplesOf(length + release);
  for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double vibratoDepth = std::clamp((t - 0.25) / 0.3, 0.0, 1.0) * 7.0;
    double f = freq * cents(vibratoDepth * std::sin(kTwoPi * 5.2 * t));
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v += saws[k].next(f * detune[k]);
    double bright = 0.55 + 0.45 * std::exp(-t / 0.18);
    bright *= std::min(1.0, t / 0.035);
    double cutoff = freq * (1.2 + 5.5 * bright);
    double y = filter.process(v / 3.0, cutoff, 0.9).low;
    out[first + i] += static_cast<float>(gain * smoothAdsr(t, 0.022, 0.12, 0.8, length, release) * y);
  }
}

}  // namespace

Sound makeArrowsnd() {
  auto s = blank(0.12);
  Rng rng(11);
  addNoiseBurst(s, rng, 0.0, 2600.0, 1.2, 0.0004, 0.0035, 0.55);
  addModes(s, 0.0, {{1050.0, 0.016, 0.5, 780.0, 0.03}, {2120.0, 0.005, 0.12}});
  lowPassAll(s, 6500.0);
  return mono("Arrowsnd", std::move(s), 0.5);
}

Sound makeCollect() {
  auto s = blank(0.8);
  // B5 then E6, glassy and quick, with a faint sparkle an octave up.
  const double notes[3][3] = {{83, 0.0, 0.5}, {88, 0.075, 0.55}, {95, 0.15, 0.16}};
  for (const auto& n : notes) {
    double f = midiHz(n[0]);
    addFmTone(s, n[1], {f, n[2], 0.32, 2.0, 1.3, 0.05, 0.15, 0.001, 0.3, 0.1});
    addFmTone(s, n[1], {f * 3.01, n[2] * 0.18, 0.09, 1.0, 0.3, 0.05, 0.0, 0.001});
  }
  addRoom(s, 0.72, 0.35, 0.3, 0.4);
  return mono("collect", std::move(s), 0.7);
}

Sound makeDoor() {
  const double length = 1.15;
  auto excitation = blank(length);
  Rng rng(42);
  // Stick-slip friction: a train of slips whose rate wanders as the hinge turns.
  // The rate is what the ear hears as the creak's pitch.
  OnePole wander(3.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < excitation.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double sweep = 0.5 - 0.5 * std::cos(kPi * std::min(t / 0.55, 1.0));
    double rate = 62.0 + 150.0 * sweep - 60.0 * std::max(0.0, (t - 0.7) / 0.45);
    rate += 22.0 * std::sin(kTwoPi * 2.7 * t) + 12.0 * std::sin(kTwoPi * 6.1 * t + 1.3);
    rate += 40.0 * wander.process(rng.bipolar());
    double level = std::min(1.0, t / 0.07) * std::clamp((length - t) / 0.22, 0.0, 1.0);
    level *= 0.75 + 0.25 * std::sin(kTwoPi * 1.9 * t + 0.4);
    phase += std::max(rate, 25.0) / kRate;
    if (phase >= 1.0) {
      phase -= 1.0 + 0.03 * rng.bipolar();  // slips never come quite evenly
      excitation[i] += static_cast<float>(level * (0.85 + 0.15 * rng.uniform()));
    }
    excitation[i] += static_cast<float>(level * 0.01 * rng.bipolar());  // the rub between slips
  }
  // The door's wooden body rings at a handful of resonances.
  struct Resonance {
    double freq, q, gain;
  };
  const Resonance body[] = {{340, 7, 1.0}, {690, 9, 0.85}, {1150, 11, 0.6}, {1780, 12, 0.45},
                            {2650, 14, 0.28}, {3900, 10, 0.12}};
  auto s = blank(length);
  for (const auto& r : body) {
    Biquad bp = Biquad::bandPass(r.freq, r.q);
    for (std::size_t i = 0; i < s.size(); ++i) {
      s[i] += static_cast<float>(r.gain * bp.process(excitation[i]));
    }
  }
  Biquad lowCut = Biquad::highPass(180.0, 0.7);
  for (float& v : s) v = static_cast<float>(lowCut.process(v));
  lowPassAll(s, 6000.0);
  // The latch lets go just before the hinge starts to move.
  std::vector<float> latch = blank(length);
  addNoiseBurst(latch, rng, 0.0, 2400.0, 1.5, 0.0004, 0.003, 0.5);
  addModes(latch, 0.0, {{1420.0, 0.012, 0.35}, {2330.0, 0.006, 0.2}, {260.0, 0.02, 0.3}});
  normalise(s, 1.0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = s[i] * 0.85f + latch[i] * 0.9f;
  addRoom(s, 0.6, 0.5, 0.18, 0.25);
  return mono("door", std::move(s), 0.75);
}

Sound makeFix() {
  auto s = blank(0.35);
  Rng rng(7);
  // The catch engages (a bright click), then the part seats (a low clunk).
  addNoiseBurst(s, rng, 0.0, 4000.0, 0.8, 0.0003, 0.0015, 0.7);
  addModes(s, 0.0, {{2300.0, 0.006, 0.35}});
  addModes(s, 0.022, {{175.0, 0.06, 0.9, 118.0, 0.03}, {430.0, 0.035, 0.35}, {790.0, 0.02, 0.2}});
  addNoiseBurst(s, rng, 0.022, 600.0, 1.5, 0.001, 0.018, 0.6);
  return mono("fix", std::move(s), 0.85);
}

Sound makeCorrect() {
  auto s = blank(1.9);
  // A quick upward strum of C major, bell-bright over a soft swell.
  const double strum[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    double f = midiHz(strum[k]);
    addFmTone(s, 0.045 * k, {f, 0.3, 0.85, 1.0, 1.4, 0.25, 0.2, 0.002, 0.7, 0.2});
    addFmTone(s, 0.045 * k, {f * 2.0, 0.06, 0.3, 3.5, 0.8, 0.1, 0.0, 0.002});
  }
  addFmTone(s, 0.2, {midiHz(88), 0.12, 0.5, 2.0, 1.0, 0.06, 0.1, 0.002, 0.6, 0.2});
  std::vector<float> pad = blank(1.9);
  for (double note : {60.0, 67.0, 72.0, 76.0}) {
    Rng rng(static_cast<std::uint64_t>(note));
    Saw a(rng.uniform()), b(rng.uniform());
    Svf filter;
    for (std::size_t i = 0; i < pad.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      double f = midiHz(note);
      double v = 0.5 * (a.next(f * cents(-7)) + b.next(f * cents(7)));
      v = filter.process(v, 1800.0, 0.7).low;
      pad[i] += static_cast<float>(0.1 * smoothAdsr(t, 0.09, 0.3, 0.6, 0.65, 0.6) * v);
    }
  }
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += pad[i];
  addRoom(s, 0.8, 0.3, 0.3, 0.5);
  return mono("correct", std::move(s), 0.8);
}

Sound makeType() {
  auto s = blank(0.08);
  Rng rng(3);
  addNoiseBurst(s, rng, 0.0, 4200.0, 1.5, 0.0003, 0.0025, 0.8);
  addModes(s, 0.0, {{1850.0, 0.007, 0.3}, {260.0, 0.012, 0.5, 220.0, 0.01}});
  return mono("type", std::move(s), 0.55);
}

Sound makeSwap() {
  auto s = blank(0.28);
  Rng rng(5);
  // The card's face sweeps through the air (rising, fluttering noise)...
  Svf filter;
  const double sweep = 0.13, whoosh = 0.16;
  for (std::size_t i = 0; i < samplesOf(whoosh); ++i) {
    double t = static_cast<double>(i) / kRate;
    double fc = 700.0 * std::pow(4500.0 / 700.0, std::min(t / sweep, 1.0));
    double env = std::pow(std::sin(kPi * t / whoosh), 2.0);
    double flutter = 0.6 + 0.4 * std::sin(kTwoPi * 38.0 * t);
    s[i] += static_cast<float>(0.9 * env * flutter * filter.process(rng.bipolar(), fc, 1.2).band);
  }
  // ...and lands with a small snap.
  addNoiseBurst(s, rng, 0.15, 2500.0, 1.0, 0.0003, 0.002, 0.6);
  addModes(s, 0.15, {{1300.0, 0.01, 0.25}, {420.0, 0.015, 0.2}});
  return mono("swap", std::move(s), 0.65);
}

Sound makeBut() {
  auto s = blank(0.38);
  Rng rng(9);
  // Press: the cap clicks, then the mechanism behind it clacks home on a spring.
  addNoiseBurst(s, rng, 0.0, 1800.0, 1.2, 0.0003, 0.0025, 0.6);
  addModes(s, 0.0, {{3100.0, 0.005, 0.25}});
  addModes(s, 0.035, {{860.0, 0.04, 0.5}, {1370.0, 0.028, 0.35}, {2230.0, 0.016, 0.25},
                      {140.0, 0.045, 0.7, 108.0, 0.03}});
  addNoiseBurst(s, rng, 0.035, 900.0, 1.0, 0.0005, 0.01, 0.5);
  for (std::size_t i = samplesOf(0.035); i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate - 0.035;
    double buzz = std::sin(kTwoPi * 510.0 * t) * (0.5 + 0.5 * std::sin(kTwoPi * 31.0 * t));
    s[i] += static_cast<float>(0.06 * expDecay(t, 0.09) * buzz);
  }
  // Release: the cap comes back up.
  addNoiseBurst(s, rng, 0.17, 2200.0, 1.2, 0.0003, 0.002, 0.3);
  addModes(s, 0.17, {{1500.0, 0.01, 0.15}});
  return mono("but", std::move(s), 0.8);
}

Sound makeCong() {
  auto s = blank(3.1);
  // Triplet pickup G-C-E into a held G over a C major chord.
  struct Note {
    double midi, start, length, gain;
  };
  const Note lead[] = {{67, 0.00, 0.11, 0.5}, {72, 0.13, 0.11, 0.5}, {76, 0.26, 0.11, 0.55},
                       {79, 0.39, 0.30, 0.6},  {76, 0.75, 0.14, 0.5}, {79, 0.91, 1.55, 0.65}};
  std::uint64_t seed = 100;
  for (const Note& n : lead) addBrass(s, n.start, n.length, midiHz(n.midi), n.gain, ++seed);
  for (double note : {60.0, 64.0, 67.0}) addBrass(s, 0.91, 1.55, midiHz(note), 0.32, ++seed);
  addBrass(s, 0.91, 1.55, midiHz(48), 0.35, ++seed);
  Rng rng(77);
  // A timpani stroke and a cymbal wash under the held chord.
  addModes(s, 0.91, {{66.0, 0.45, 0.6, 62.0, 0.2}, {99.0, 0.28, 0.25}, {148.0, 0.15, 0.12}}, 0.002);
  addNoiseBurst(s, rng, 0.91, 160.0, 0.8, 0.001, 0.05, 0.4);
  addNoiseBurst(s, rng, 0.91, 7500.0, 0.7, 0.002, 0.35, 0.07);
  // Sparkling bells run up as the chord sounds.
  const double bells[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k) {
    addFmTone(s, 1.0 + 0.07 * k, {midiHz(bells[k]), 0.14, 0.6, 2.0, 1.2, 0.05, 0.1, 0.001, 0.8, 0.25});
  }
  addRoom(s, 0.82, 0.3, 0.3, 0.6);
  return mono("cong", std::move(s), 0.89);
}

}  // namespace sfx

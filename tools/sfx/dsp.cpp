/*
 * Computes sound one sample at a time at kRate. The add functions sum into the buffer they are
 * given, so layers may overlap, and whatever would run past its end is dropped. Filters,
 * oscillator and reverb carry their past in members, so each object serves one signal, fed in
 * order. normalise and fadeEnds rework a filled buffer in place.
 */
#include "dsp.h"

#include <algorithm>
#include <array>

namespace sfx {

double smoothAdsr(double t, double attack, double decay, double sustain, double length,
                  double release) {
  // The comparisons here and below skip a stage of zero length, so no division sees a zero.
  if (t < 0 || t >= length + release) return 0.0;
  auto rise = [](double x) { return 0.5 - 0.5 * std::cos(kPi * std::clamp(x, 0.0, 1.0)); };
  double level;
  if (t < attack) {
    level = rise(t / attack);
  } else if (t < attack + decay) {
    level = 1.0 + (sustain - 1.0) * rise((t - attack) / decay);
  } else {
    level = sustain;
  }
  // The inner call asks for the level at t = length but with length + 1.0 as its end, so it cannot
  // enter this branch again. With attack 0.1 and length 0.05, the note is let go at rise(0.5) =
  // 0.5 and falls from there, not from sustain.
  if (t > length) {
    // Release from whatever level the note had reached when it was let go.
    double atRelease = smoothAdsr(length, attack, decay, sustain, length + 1.0, release);
    level = atRelease * (1.0 - rise((t - length) / release));
  }
  return level;
}

Svf::Out Svf::process(double in, double cutoff, double q) {
  // The upper limit, 0.45 * 44100 = 19845 Hz, keeps the tangent short of its pole at half the
  // sample rate.
  double g = std::tan(kPi * std::clamp(cutoff, 10.0, 0.45 * kRate) / kRate);
  double k = 1.0 / q;
  double a1 = 1.0 / (1.0 + g * (g + k));
  double a2 = g * a1;
  double a3 = g * a2;
  double v3 = in - ic2_;
  double v1 = a1 * ic1_ + a2 * v3;
  double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // v1 and v2 lie midway between each integrator's old and new state, so twice the midpoint less
  // the old state gives the new one.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  return {v2, v1, in - k * v1 - v2};
}

namespace {
struct Coeffs {
  double w, cs, alpha;
};
Coeffs prepare(double freq, double q) {
  double w = kTwoPi * freq / kRate;
  return {w, std::cos(w), std::sin(w) / (2.0 * q)};
}
}  // namespace

// Dividing by a0 here spares process a division. The b terms sum to 1 + a1_ + a2_, so a steady
// input passes at gain 1.
Biquad Biquad::lowPass(double freq, double q) {
  auto [w, cs, alpha] = prepare(freq, q);
  (void)w;
  double a0 = 1.0 + alpha;
  Biquad b;
  b.b0_ = (1.0 - cs) / 2.0 / a0;
  b.b1_ = (1.0 - cs) / a0;
  b.b2_ = b.b0_;
  b.a1_ = -2.0 * cs / a0;
  b.a2_ = (1.0 - alpha) / a0;
  return b;
}

Biquad Biquad::highPass(double freq, double q) {
  auto [w, cs, alpha] = prepare(freq, q);
  (void)w;
  double a0 = 1.0 + alpha;
  Biquad b;
  b.b0_ = (1.0 + cs) / 2.0 / a0;
  b.b1_ = -(1.0 + cs) / a0;
  b.b2_ = b.b0_;
  b.a1_ = -2.0 * cs / a0;
  b.a2_ = (1.0 - alpha) / a0;
  return b;
}

Biquad Biquad::bandPass(double freq, double q) {
  auto [w, cs, alpha] = prepare(freq, q);
  (void)w;
  double a0 = 1.0 + alpha;
  Biquad b;
  b.b0_ = alpha / a0;
  b.b1_ = 0.0;
  b.b2_ = -alpha / a0;
  b.a1_ = -2.0 * cs / a0;
  b.a2_ = (1.0 - alpha) / a0;
  return b;
}

double Biquad::process(double x) {
  double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

double Saw::next(double freq) {
  double dt = freq / kRate;
  double v = 2.0 * phase_ - 1.0;
  // polyBLEP: smooth the jump so the saw does not alias into a hiss.
  if (phase_ < dt) {
    // At 441 Hz dt is 0.01, so only phases below 0.01 or above 0.99 are bent. Here x runs from 0
    // to 1 and the correction from -1 to 0, which lifts v from -1 to 0 at the wrap; the other
    // branch brings it down to 0 from above.
    double x = phase_ / dt;
    v -= x + x - x * x - 1.0;
  } else if (phase_ > 1.0 - dt) {
    double x = (phase_ - 1.0) / dt;
    v -= x * x + x + x + 1.0;
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return v;
}

void addModes(std::vector<float>& out, double start, const std::vector<Mode>& modes,
              double attack) {
  std::size_t first = samplesOf(start);
  for (const Mode& m : modes) {
    double phase = 0.0;
    std::size_t length = samplesOf(m.tau * 9.0 + attack);
    for (std::size_t i = 0; i < length && first + i < out.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      double f = m.freq;
      if (m.glideTo > 0.0) f = m.glideTo + (m.freq - m.glideTo) * std::exp(-t / m.glideTau);
      // Adding up the phase keeps the wave continuous during a glide, where the sine of f * t
      // would shift as f changes.
      phase += kTwoPi * f / kRate;
      out[first + i] += static_cast<float>(m.gain * hit(t, attack, m.tau) * std::sin(phase));
    }
  }
}

void addFmTone(std::vector<float>& out, double start, const FmTone& tone) {
  std::size_t first = samplesOf(start);
  // Stops at whichever fade ends first. With tau 0.32, hold 0.3 and damp 0.1 that is min(2.56,
  // 1.1) = 1.1 seconds; the default hold leaves it to tau.
  double ring = std::min(tone.tau * 8.0, tone.hold + tone.damp * 8.0);
  std::size_t length = samplesOf(tone.attack + ring);
  double carrier = 0.0, modulator = 0.0;
  for (std::size_t i = 0; i < length && first + i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = hit(t, tone.attack, tone.tau);
    if (t > tone.hold) env *= std::exp(-(t - tone.hold) / tone.damp);
    double index = tone.indexFloor + (tone.index - tone.indexFloor) * std::exp(-t / tone.indexTau);
    double v = std::sin(carrier + index * std::sin(modulator));
    carrier += kTwoPi * tone.freq / kRate;
    modulator += kTwoPi * tone.freq * tone.ratio / kRate;
    out[first + i] += static_cast<float>(tone.gain * env * v);
  }
}

void addNoiseBurst(std::vector<float>& out, Rng& rng, double start, double freq, double q,
                   double attack, double tau, double gain) {
  Biquad bp = Biquad::bandPass(freq, q);
  std::size_t first = samplesOf(start);
  std::size_t length = samplesOf(attack + tau * 9.0);
  for (std::size_t i = 0; i < length && first + i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Each sample written takes one draw from the caller's rng, so changing a burst's length or
    // the order of calls changes all later noise from that rng.
    out[first + i] += static_cast<float>(gain * hit(t, attack, tau) * bp.process(rng.bipolar()));
  }
}

// roomSize is the combs' feedback and must stay below 1 for the tail to die away. The right side's
// buffers are each spread samples longer, such as 1139 against 1116.
Reverb::Reverb(double roomSize, double damping, int spread)
    : feedback_(roomSize), damp_(damping) {
  static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr std::array<int, 4> kAllPasses{556, 441, 341, 225};
  for (int n : kCombs) {
    combsL_.push_back({std::vector<double>(static_cast<std::size_t>(n), 0.0)});
    combsR_.push_back({std::vector<double>(static_cast<std::size_t>(n + spread), 0.0)});
  }
  for (int n : kAllPasses) {
    allL_.push_back({std::vector<double>(static_cast<std::size_t>(n), 0.0)});
    allR_.push_back({std::vector<double>(static_cast<std::size_t>(n + spread), 0.0)});
  }
}

double Reverb::comb(Comb& c, double in) {
  double out = c.buf[c.pos];
  c.store = out * (1.0 - damp_) + c.store * damp_;
  c.buf[c.pos] = in + c.store * feedback_;
  if (++c.pos == c.buf.size()) c.pos = 0;
  return out;
}

double Reverb::allPass(AllPass& a, double in) {
  double buffered = a.buf[a.pos];
  a.buf[a.pos] = in + buffered * 0.5;
  if (++a.pos == a.buf.size()) a.pos = 0;
  return buffered - in;
}

void Reverb::process(double in, double& left, double& right) {
  // Offsets the build-up in the combs: a steady input grows by 1 / (1 - feedback_) in each, so at
  // 0.86 the eight sum to about 57 times the input, and 0.015 brings that to about 0.86. The
  // outputs hold no dry signal of their own; callers mix it in.
  double scaled = in * 0.015;
  double l = 0.0, r = 0.0;
  for (auto& c : combsL_) l += comb(c, scaled);
  for (auto& c : combsR_) r += comb(c, scaled);
  for (auto& a : allL_) l = allPass(a, l);
  for (auto& a : allR_) r = allPass(a, r);
  left = l;
  right = r;
}

double normalise(std::vector<float>& samples, double peak) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  if (loudest <= 0.0f) return 1.0;
  double gain = peak / loudest;
  for (float& s : samples) s = static_cast<float>(s * gain);
  return gain;
}

void fadeEnds(std::vector<float>& samples, double fadeInSeconds, double fadeOutSeconds) {
  // A fade longer than the buffer is cut to fit, and one of zero samples skips its loop and the
  // division in it.
  std::size_t in = std::min(samplesOf(fadeInSeconds), samples.size());
  std::size_t out = std::min(samplesOf(fadeOutSeconds), samples.size());
  for (std::size_t i = 0; i < in; ++i) {
    samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in));
  }
  for (std::size_t i = 0; i < out; ++i) {
    samples[samples.size() - 1 - i] *=
        static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out));
  }
}

}  // namespace sfx

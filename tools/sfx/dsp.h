#pragma once
// Small building blocks for synthesising the game's sounds: a seeded noise
// source, oscillators, envelopes, filters and a stereo reverb. Everything is
// deterministic: the same code gives the same samples on every run.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

inline double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline double cents(double c) { return std::pow(2.0, c / 1200.0); }
inline std::size_t samplesOf(double seconds) {
  return static_cast<std::size_t>(std::llround(seconds * kRate));
}

// xorshift64*: our own generator, so no library's distribution can change the output.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double bipolar() { return 2.0 * uniform() - 1.0; }

 private:
  std::uint64_t state_;
};

// Envelopes, as functions of the time since the note began.
inline double expDecay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }
// A linear attack followed by an exponential decay.
inline double hit(double t, double attack, double tau) {
  if (t < 0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}
// Raised-cosine attack, hold at `sustain` until `length`, raised-cosine release.
double smoothAdsr(double t, double attack, double decay, double sustain, double length,
                  double release);

// Topology-preserving state-variable filter: stays stable while its cutoff moves.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out process(double in, double cutoff, double q);
  void reset() { ic1_ = ic2_ = 0.0; }

 private:
  double ic1_ = 0.0, ic2_ = 0.0;
};

// Fixed-coefficient biquad for static resonances (RBJ cookbook forms).
class Biquad {
 public:
  static Biquad lowPass(double freq, double q);
  static Biquad highPass(double freq, double q);
  static Biquad bandPass(double freq, double q);  // 0 dB peak gain
  double process(double x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// One-pole low-pass for smoothing control curves and gentle darkening.
class OnePole {
 public:
  explicit OnePole(double cutoff) { set(cutoff); }
  void set(double cutoff) { a_ = std::exp(-kTwoPi * cutoff / kRate); }
  double process(double x) { return y_ = x + a_ * (y_ - x); }

 private:
  double a_ = 0.0, y_ = 0.0;
};

// Band-limited sawtooth (polyBLEP), phase in [0, 1).
class Saw {
 public:
  explicit Saw(double phase = 0.0) : phase_(phase) {}
  double next(double freq);

 private:
  double phase_;
};

// A damped sinusoid with an optional exponential pitch glide; the basic part of
// every click, knock and bell.
struct Mode {
  double freq;
  double tau;            // amplitude decay, seconds
  double gain;
  double glideTo = 0.0;  // end frequency of the glide, 0 for none
  double glideTau = 0.05;
};
// Adds the modes, struck at `start` seconds, into `out`.
void addModes(std::vector<float>& out, double start, const std::vector<Mode>& modes,
              double attack = 0.0005);

// Two-operator FM tone: a sine carrier whose phase is pushed by a sine at
// `ratio` times its frequency, with a brightness (index) that fades from
// `index` to `indexFloor` over `indexTau`. Bells, chimes and the celesta.
struct FmTone {
  double freq;
  double gain;
  double tau;             // amplitude decay, seconds
  double ratio = 1.0;
  double index = 1.5;
  double indexTau = 0.08;
  double indexFloor = 0.0;
  double attack = 0.002;
  double hold = 1e9;      // after this many seconds the tone is damped quickly
  double damp = 0.25;
};
void addFmTone(std::vector<float>& out, double start, const FmTone& tone);

// Filtered noise burst: white noise through a band-pass, with a hit envelope.
void addNoiseBurst(std::vector<float>& out, Rng& rng, double start, double freq, double q,
                   double attack, double tau, double gain);

// Freeverb-style reverb: parallel damped combs into series all-passes, one bank
// per side with offset lengths for width. Feed it one sample, get both sides.
class Reverb {
 public:
  Reverb(double roomSize, double damping, int spread = 23);
  void process(double in, double& left, double& right);

 private:
  struct Comb {
    std::vector<double> buf;
    std::size_t pos = 0;
    double store = 0.0;
  };
  struct AllPass {
    std::vector<double> buf;
    std::size_t pos = 0;
  };
  double comb(Comb& c, double in);
  static double allPass(AllPass& a, double in);

  double feedback_, damp_;
  std::vector<Comb> combsL_, combsR_;
  std::vector<AllPass> allL_, allR_;
};

// Scales so the loudest sample reaches `peak`; returns the gain applied.
double normalise(std::vector<float>& samples, double peak);
// Short raised-cosine fades at both ends so a cut never clicks.
void fadeEnds(std::vector<float>& samples, double fadeInSeconds, double fadeOutSeconds);

}  // namespace sfx

/*
 * Draws a render list into a texture's pixels on the CPU. Compositor::draw walks the commands in
 * order and sends each quad or fill to the innermost open surface, which is the target or a
 * group's layer. scan turns a command's matrix into runs of covered pixels, and the row loops
 * colour them through a Pen, made from a Paint, before blending. A closing group gets its glow
 * first and is then composited into the surface below it. Pixels stay premultiplied throughout,
 * and layer buffers return to the Compositor's pool for later groups.
 */
#include "compositor.h"
#include "pixel_rules.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace rt {

namespace {

// load and store copy the four bytes as they lie in memory, so R lands in the low byte only on
// such a machine.
static_assert(std::endian::native == std::endian::little, "pixels are handled as little-endian words");

using Kind = RenderCommand::Kind;

// The rules both drawers share.
using IRect = pixels::Box;
using pixels::commandMatrix;
using pixels::commandRect;
using pixels::finite;
using pixels::glowBlur;
using pixels::glowMargin;
using pixels::glowPasses;
using pixels::groupExtent;
using pixels::pixelBounds;
using pixels::toInt;
using pixels::transformChannel;

using pixels::kFar;

// --- packed pixels: one word per pixel, R in the low byte, A in the high byte ---

constexpr uint32_t kLanes = 0x00FF00FF;

// memcpy reads a word from a byte buffer without breaking alignment or aliasing rules.
inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline uint32_t alphaOf(uint32_t p) { return p >> 24; }
inline uint32_t channel(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
// x / 255, rounded; exact for 0..65535.
inline uint32_t div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// All four channels times k / 255, rounded (k in 0..255).
inline uint32_t scale255(uint32_t p, uint32_t k) {
  // Two channels share one multiplication, each in a 16-bit lane. The largest value, 255 * 255 +
  // 128 = 65153, still fits with the correction added, so no lane carries into its neighbour.
  // Green and alpha end up in the high bytes, where they belong, and need no shift back.
  uint32_t rb = (p & kLanes) * k + 0x00800080;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  uint32_t ag = ((p >> 8) & kLanes) * k + 0x00800080;
  ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
  return rb | ag;
}

// All four channels times k / 256, rounded (k in 0..256).
inline uint32_t scale256(uint32_t p, uint32_t k) {
  // Here a lane reaches at most 255 * 256 + 128 = 65408, so it cannot overflow, and k = 256
  // returns the pixel unchanged.
  uint32_t rb = (((p & kLanes) * k + 0x00800080) >> 8) & kLanes;
  uint32_t ag = (((p >> 8) & kLanes) * k + 0x00800080) & ~kLanes;
  return rb | ag;
}

// a + (b - a) * w / 256 on all four channels (w in 0..256).
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
  // The two weights add up to 256, which keeps a lane within 255 * 256. The result is cut off, not
  // rounded: halfway between 0 and 255 is 127.
  uint32_t iw = 256 - w;
  uint32_t rb = (((a & kLanes) * iw + (b & kLanes) * w) >> 8) & kLanes;
  uint32_t ag = (((a >> 8) & kLanes) * iw + ((b >> 8) & kLanes) * w) & ~kLanes;
  return rb | ag;
}

// Source-over for premultiplied pixels: the source plus what its alpha lets through of the
// destination. With source alpha 128 over an opaque pixel, alpha becomes 128 + 127 = 255, so an
// opaque destination stays opaque.
inline uint32_t over(uint32_t s, uint32_t d) {
  uint32_t sa = alphaOf(s);
  if (sa == 255) return s;
  if (sa == 0) return d;
  return s + scale255(d, 255 - sa);  // cannot carry: s <= sa per channel
}

// Separable difference on premultiplied colour:
// c = cs + cb - 2 min(cs ab, cb as), a = as + ab - as ab.
inline uint32_t difference(uint32_t s, uint32_t d) {
  uint32_t as = alphaOf(s);
  if (as == 0) return d;
  uint32_t ab = alphaOf(d);
  uint32_t ao = as + ab - div255(as * ab);
  uint32_t out = ao << 24;
  for (int i = 0; i < 3; ++i) {
    uint32_t cs = channel(s, i), cb = channel(d, i);
    // For opaque pixels this is the plain distance: 200 on 50 gives 250 - 100 = 150.
    int c = static_cast<int>(cs + cb) - static_cast<int>((2 * std::min(cs * ab, cb * as) + 127) / 255);
    // Separate rounding of colour and alpha could leave a channel outside 0 to ao, and a
    // premultiplied channel must not exceed its alpha.
    out |= static_cast<uint32_t>(std::clamp(c, 0, static_cast<int>(ao))) << (8 * i);
  }
  return out;
}

template <BlendMode B>
inline uint32_t blend(uint32_t s, uint32_t d) {
  if constexpr (B == BlendMode::Difference)
    return difference(s, d);
  else
    return over(s, d);
}

// 255 * 65536 / a, for unpremultiplying with a multiply.
const std::array<uint32_t, 256>& reciprocals() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    // 16.16 fixed point: alpha 128 gives 130560, and a stored 100 times that, rounded and shifted,
    // is 199. Even 255 times the entry for alpha 1 fits in 32 bits. Entry 0 stays 0, so callers
    // deal with alpha 0 themselves.
    for (uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
    return t;
  }();
  return table;
}


// A colour transform prepared for premultiplied pixels.
enum class PaintMode : uint8_t { Identity, Alpha, Scale, General };

struct Pen;

struct Paint {
  PaintMode mode = PaintMode::Identity;
  uint32_t k = 256;                                 // Alpha: every channel times k / 256
  uint32_t kr = 256, kg = 256, kb = 256, ka = 256;  // Scale: per channel
  std::array<uint8_t, 256> lr{}, lg{}, lb{}, la{};  // General: on unpremultiplied values
  ColorTransform from;
  bool ready = false;

  void setup(const ColorTransform& ct) {
    // Commands in a row with the same transform reuse the prepared factors and tables. `ready`
    // makes the first call do the work whatever `from` holds by default.
    if (ready && ct == from) return;
    ready = true;
    from = ct;
    auto unit = [](double m) { return m >= 0 && m <= 1; };
    // 256 stands for 1, so a multiplier of 1 is exact after the shift by 8, and 0.5 becomes 128.
    auto fixed = [](double f) { return static_cast<uint32_t>(std::lround(f * 256)); };
    bool noOffsets = ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0 && ct.alphaOffset == 0;
    if (ct.isIdentity()) {
      mode = PaintMode::Identity;
    } else if (noOffsets && ct.redMultiplier == 1 && ct.greenMultiplier == 1 && ct.blueMultiplier == 1 &&
               unit(ct.alphaMultiplier)) {
      mode = PaintMode::Alpha;
      k = fixed(ct.alphaMultiplier);
    } else if (noOffsets && unit(ct.redMultiplier) && unit(ct.greenMultiplier) && unit(ct.blueMultiplier) &&
               unit(ct.alphaMultiplier)) {
      // Without clamping, unpremultiply, multiply and premultiply fold into one factor.
      mode = PaintMode::Scale;
      // A stored channel already contains alpha, so it takes both multipliers at once. Red 0.5
      // with alpha 0.5 gives 64, and a stored 200 becomes 50.
      kr = fixed(ct.redMultiplier * ct.alphaMultiplier);
      kg = fixed(ct.greenMultiplier * ct.alphaMultiplier);
      kb = fixed(ct.blueMultiplier * ct.alphaMultiplier);
      ka = fixed(ct.alphaMultiplier);
    } else {
      // Offsets, or multipliers outside 0 to 1, need clamping on straight values, which no single
      // factor can express. One table per channel does that work once for all 256 inputs instead
      // of once per pixel.
      mode = PaintMode::General;
      for (int i = 0; i < 256; ++i) {
        lr[static_cast<size_t>(i)] = transformChannel(i, ct.redMultiplier, ct.redOffset);
        lg[static_cast<size_t>(i)] = transformChannel(i, ct.greenMultiplier, ct.greenOffset);
        lb[static_cast<size_t>(i)] = transformChannel(i, ct.blueMultiplier, ct.blueOffset);
        la[static_cast<size_t>(i)] = transformChannel(i, ct.alphaMultiplier, ct.alphaOffset);
      }
    }
  }

  Pen pen() const;
};

// What a row loop needs of a Paint, by value: the compiler can then keep it in
// registers instead of reloading it after every pixel store.
struct Pen {
  uint32_t k, kr, kg, kb, ka;
  // These point into the tables of the Paint that made the pen, so that Paint must outlive it and
  // must not be set up for another transform while the pen is in use.
  const uint8_t *lr, *lg, *lb, *la;

  template <PaintMode M>
  uint32_t apply(uint32_t p) const {
    if constexpr (M == PaintMode::Identity) {
      return p;
    } else if constexpr (M == PaintMode::Alpha) {
      return scale256(p, k);
    } else if constexpr (M == PaintMode::Scale) {
      auto f = [](uint32_t c, uint32_t m) { return (c * m + 128) >> 8; };
      return pack(f(channel(p, 0), kr), f(channel(p, 1), kg), f(channel(p, 2), kb), f(alphaOf(p), ka));
    } else {
      // The tables expect straight values: divide the colour by the old alpha, look it up, then
      // multiply by the new alpha. The cap at 255 keeps the index inside the table when a channel
      // exceeds its alpha.
      uint32_t a = alphaOf(p);
      if (a == 0) return 0;  // what a picture leaves transparent stays so
      uint32_t na = la[a];
      if (na == 0) return 0;
      uint32_t rcp = reciprocals()[a];
      auto un = [rcp](uint32_t c) { return std::min<uint32_t>(255, (c * rcp + 0x8000) >> 16); };
      return pack(div255(lr[un(channel(p, 0))] * na), div255(lg[un(channel(p, 1))] * na),
                  div255(lb[un(channel(p, 2))] * na), na);
    }
  }
};

Pen Paint::pen() const { return {k, kr, kg, kb, ka, lr.data(), lg.data(), lb.data(), la.data()}; }

// The premultiplied colour of a Fill after its colour transform.
uint32_t fillColor(uint32_t argb, const ColorTransform& ct) {
  // The transform works on the straight colour, and only then is the new alpha multiplied in.
  // Unlike Pen::apply there is no early exit for alpha 0, so an alpha offset can make a
  // transparent fill visible.
  double a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  uint32_t na = transformChannel(a, ct.alphaMultiplier, ct.alphaOffset);
  return pack(div255(transformChannel(r, ct.redMultiplier, ct.redOffset) * na),
              div255(transformChannel(g, ct.greenMultiplier, ct.greenOffset) * na),
              div255(transformChannel(b, ct.blueMultiplier, ct.blueOffset) * na), na);
}

// The target or a group's layer; `area` is where it lies in target pixels.
struct Surface {
  // Not owned: the bytes belong to the target texture or to an open group. Rows are packed without
  // padding, so in an area starting at (10, 5) and 20 wide, at(12, 6) is (20 + 2) * 4 = 88 bytes
  // in. The point must lie inside `area`.
  uint8_t* pixels = nullptr;
  IRect area;
  uint8_t* at(int x, int y) const {
    return pixels + (static_cast<size_t>(y - area.y0) * static_cast<size_t>(area.width()) +
                     static_cast<size_t>(x - area.x0)) * 4;
  }
};

// --- which pixels a mapped rectangle covers ---

double snap(double t) {
  // Removes rounding noise before ceil and floor: an edge computed as 3.00000001 would otherwise
  // become 4 and shift the shape by a pixel.
  double r = std::nearbyint(t);
  return std::abs(t - r) < 1e-7 ? r : t;
}

// Narrows [lo, hi) to the x with 0 <= base + step * x < limit.
void narrow(double base, double step, double limit, int& lo, int& hi) {
  // With no movement along the row, the row lies wholly inside or wholly outside, and dividing by
  // the step would be meaningless.
  if (std::abs(step) < 1e-12) {
    double b = snap(base);
    if (!(b >= 0 && b < snap(limit))) hi = lo;
    return;
  }
  // t0 and t1 are where the line crosses 0 and the limit. Base 0.25, step 0.5 and limit 2 give
  // -0.5 and 3.5, so x runs from 0 to 3. A falling step swaps their roles, and floor + 1 keeps 0
  // included and the limit excluded.
  double t0 = snap(-base / step), t1 = snap((limit - base) / step);
  double l, h;
  if (step > 0) {
    l = std::ceil(t0);
    h = std::ceil(t1);
  } else {
    l = std::floor(t1) + 1;
    h = std::floor(t0) + 1;
  }
  lo = std::max(lo, toInt(l));
  hi = std::min(hi, toInt(h));
}

// Calls span(y, x0, x1, u, v, du, dv) for each row of covered pixels in `clip`;
// (u, v) is where the centre of pixel x0 falls in the rectangle, (du, dv) the
// step per pixel to the right.
template <class Span>
void scan(const Matrix& toTarget, double w, double h, const IRect& clip, Span&& span) {
  if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h) || clip.empty() || !finite(toTarget) ||
      !toTarget.isInvertible())
    return;
  // The bounding box only limits the search; for a rotated rectangle, the two narrow calls below
  // find the exact stretch of each row.
  IRect rows = pixelBounds(toTarget.transformRect({0, 0, w, h})).intersect(clip);
  if (rows.empty()) return;
  Matrix inv = toTarget.inverted();
  for (int y = rows.y0; y < rows.y1; ++y) {
    double cy = y + 0.5;
    // This is the position for the centre of column 0, not of the first covered pixel, which is
    // why the steps up to `lo` are added when span is called.
    double u = inv.a * 0.5 + inv.c * cy + inv.tx;
    double v = inv.b * 0.5 + inv.d * cy + inv.ty;
    int lo = rows.x0, hi = rows.x1;
    narrow(u, inv.a, w, lo, hi);
    narrow(v, inv.b, h, lo, hi);
    if (lo < hi) span(y, lo, hi, u + inv.a * lo, v + inv.b * lo, inv.a, inv.b);
  }
}

// --- drawing single commands ---

struct Region {  // texels a Quad may read
  const uint8_t* pixels;
  int texW;
  int x0, y0, x1, y1;  // inclusive bounds
  uint32_t texel(int x, int y) const {
    return load(pixels + (static_cast<size_t>(y) * static_cast<size_t>(texW) + static_cast<size_t>(x)) * 4);
  }
};

// Copies texels one to one without clamping, so the caller must have checked that all n of them
// lie in the region.
template <PaintMode M, BlendMode B>
void quadRowNearest(uint8_t* dst, int n, const Region& r, int sx, int sy, const Pen pen) {
  const uint8_t* src = r.pixels + (static_cast<size_t>(sy) * static_cast<size_t>(r.texW) + static_cast<size_t>(sx)) * 4;
  for (int i = 0; i < n; ++i, dst += 4, src += 4) {
    uint32_t s = pen.apply<M>(load(src));
    if (alphaOf(s) != 0) store(dst, blend<B>(s, load(dst)));
  }
}

template <PaintMode M, BlendMode B, bool Clamp>
void bilinearLoop(uint8_t* dst, int n, const Region region, int64_t fs, int64_t ft, int64_t fds, int64_t fdt,
                  const Pen pen) {
  const uint8_t* const base = region.pixels;
  const size_t stride = static_cast<size_t>(region.texW) * 4;
  for (int i = 0; i < n; ++i, dst += 4, fs += fds, ft += fdt) {
    // The upper 32 bits are the texel, the next 8 the weight of its neighbour: 2.5 gives texel 2
    // and weight 128. The shift rounds down for negative positions too, so -0.25 gives texel -1
    // and weight 192.
    int xi = static_cast<int>(fs >> 32), yi = static_cast<int>(ft >> 32);
    uint32_t wx = static_cast<uint32_t>((fs >> 24) & 0xFF), wy = static_cast<uint32_t>((ft >> 24) & 0xFF);
    uint32_t p00, p10, p01, p11;
    if constexpr (Clamp) {
      size_t xa = static_cast<size_t>(std::clamp(xi, region.x0, region.x1)) * 4;
      size_t xb = static_cast<size_t>(std::clamp(xi + 1, region.x0, region.x1)) * 4;
      const uint8_t* ra = base + static_cast<size_t>(std::clamp(yi, region.y0, region.y1)) * stride;
      const uint8_t* rb = base + static_cast<size_t>(std::clamp(yi + 1, region.y0, region.y1)) * stride;
      p00 = load(ra + xa);
      p10 = load(ra + xb);
      p01 = load(rb + xa);
      p11 = load(rb + xb);
    } else {
      // Reads the next texel and the next row unchecked; quadRowBilinear uses this branch only for
      // the stretch keepWithin has confirmed.
      const uint8_t* p = base + static_cast<size_t>(yi) * stride + static_cast<size_t>(xi) * 4;
      p00 = load(p);
      p10 = load(p + 4);
      p01 = load(p + stride);
      p11 = load(p + stride + 4);
    }
    // Interpolating premultiplied texels keeps the hidden colour of transparent ones out of the
    // edges. The colour transform comes after, on the blended sample.
    uint32_t px = pen.apply<M>(lerp(lerp(p00, p10, wx), lerp(p01, p11, wx), wy));
    if (alphaOf(px) != 0) store(dst, blend<B>(px, load(dst)));
  }
}

// floor(a / b) and ceil(a / b) for b != 0.
int64_t floorDiv(int64_t a, int64_t b) {
  // C++ division rounds towards zero, so -7 / 2 is -3; the correction makes it -4.
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// Narrows [from, to) to the steps i at which lo <= (f + df * i) >> 32 <= hi.
void keepWithin(int64_t f, int64_t df, int lo, int hi, int64_t& from, int64_t& to) {
  // `low` and `high` are the first and last fixed-point values whose whole part lies in lo..hi,
  // fractions of the last texel included.
  int64_t low = static_cast<int64_t>(lo) * (int64_t{1} << 32);
  int64_t high = (static_cast<int64_t>(hi) + 1) * (int64_t{1} << 32) - 1;
  if (df == 0) {
    if (f < low || f > high) to = from;
    return;
  }
  if (df > 0) {
    // Solves the two inequalities for i. In texels, start -0.5, step 0.5 and bounds 0 to 2 give
    // steps 1 to 6, positions 0 to 2.5. `from` can end up past `to`, which the caller reads as no
    // step at all.
    from = std::max(from, ceilDiv(low - f, df));
    to = std::min(to, floorDiv(high - f, df) + 1);
  } else {
    from = std::max(from, ceilDiv(high - f, df));
    to = std::min(to, floorDiv(low - f, df) + 1);
  }
}

template <PaintMode M, BlendMode B>
void quadRowBilinear(uint8_t* dst, int n, const Region& r, double s, double t, double ds, double dt, const Pen pen) {
  // 32.32 fixed point: exact enough over any row, and cheap to split.
  constexpr double kOne = 4294967296.0, kSteep = 1 << 24;
  // Covered pixels sample inside the region, so only a degenerate matrix gets
  // here with coordinates beyond the fixed-point range; a step that large moves
  // off the region after one pixel anyway.
  if (!(std::abs(s) < kFar && std::abs(t) < kFar)) return;
  ds = std::clamp(ds, -kSteep, kSteep);
  dt = std::clamp(dt, -kSteep, kSteep);
  int64_t fs = std::llround(s * kOne), ft = std::llround(t * kOne);
  int64_t fds = std::llround(ds * kOne), fdt = std::llround(dt * kOne);
  // Only the pixels whose four texels straddle the region's edge need clamping:
  // find the stretch in between, where all four lie inside.
  int64_t from = 0, to = n;
  // The upper bound is one texel short because each sample also reads its right and lower
  // neighbours. A region one texel wide or high therefore has no inner stretch.
  keepWithin(fs, fds, r.x0, r.x1 - 1, from, to);
  keepWithin(ft, fdt, r.y0, r.y1 - 1, from, to);
  // Without an inner stretch the limits may cross, so they cannot split the row and all of it is
  // clamped.
  if (from >= to) {
    bilinearLoop<M, B, true>(dst, n, r, fs, ft, fds, fdt, pen);
    return;
  }
  int a = static_cast<int>(from), b = static_cast<int>(to);
  bilinearLoop<M, B, true>(dst, a, r, fs, ft, fds, fdt, pen);
  // Starts `a` steps into the row: with limits 1 and 9 in a row of 10, the three loops draw 1, 8
  // and 1 pixels.
  bilinearLoop<M, B, false>(dst + 4 * a, b - a, r, fs + fds * a, ft + fdt * a, fds, fdt, pen);
  bilinearLoop<M, B, true>(dst + 4 * b, n - b, r, fs + fds * b, ft + fdt * b, fds, fdt, pen);
}

bool isInteger(double v) { return std::abs(v - std::nearbyint(v)) < 1e-6; }

template <PaintMode M, BlendMode B>
void drawQuadAs(const RenderCommand& c, const Region& r, const Surface& dst, const Pen pen) {
  const Matrix& m = c.matrix;
  // Only a pure shift maps texels to pixels one to one, so only then can the plain copy replace
  // interpolation.
  bool unitAxes = std::abs(m.a - 1) < 1e-9 && std::abs(m.d - 1) < 1e-9 && std::abs(m.b) < 1e-9 &&
                  std::abs(m.c) < 1e-9;
  scan(m, c.srcW, c.srcH, dst.area, [&](int y, int x0, int x1, double u, double v, double du, double dv) {
    // Sample positions relative to texel centres.
    double s = c.srcX + u - 0.5, t = c.srcY + v - 0.5;
    if (unitAxes && isInteger(s) && isInteger(t)) {
      int sx = static_cast<int>(std::nearbyint(s)), sy = static_cast<int>(std::nearbyint(t));
      // The copy does not clamp, so the whole run must lie in the region; otherwise the bilinear
      // path takes the row.
      if (sx >= r.x0 && sx + (x1 - x0) - 1 <= r.x1 && sy >= r.y0 && sy <= r.y1) {
        quadRowNearest<M, B>(dst.at(x0, y), x1 - x0, r, sx, sy, pen);
        return;
      }
    }
    quadRowBilinear<M, B>(dst.at(x0, y), x1 - x0, r, s, t, du, dv, pen);
  });
}

// Blend mode and paint mode become template arguments here and in drawQuad, so the row loops need
// no test of either per pixel.
template <PaintMode M>
void drawQuadPaint(const RenderCommand& c, const Region& r, const Surface& dst, const Pen pen) {
  if (c.blend == BlendMode::Difference)
    drawQuadAs<M, BlendMode::Difference>(c, r, dst, pen);
  else
    drawQuadAs<M, BlendMode::Normal>(c, r, dst, pen);
}

void drawQuad(const RenderCommand& c, const Surface& dst, Paint& paint) {
  const Texture* tex = c.texture;
  if (tex) {
    tex->keepOnCpu();
    tex->ensureLoaded();  // drawing on the CPU needs the pixels now
  }
  // The row loops compute offsets from the width and height alone, so a pixel buffer of another
  // size would be read out of bounds; such a texture draws nothing.
  if (!tex || tex->width <= 0 || tex->height <= 0 ||
      tex->rgba.size() != static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
    return;
  // A fractional source rectangle is widened to whole texels and cut to the texture: srcX 1.5 with
  // srcW 2 gives texels 1 to 3. Clamping to these bounds keeps neighbouring pictures in a shared
  // texture from bleeding in.
  Region r{tex->rgba.data(), tex->width,
           std::max(0, toInt(std::floor(c.srcX))), std::max(0, toInt(std::floor(c.srcY))),
           std::min(tex->width, toInt(std::ceil(c.srcX + c.srcW))) - 1,
           std::min(tex->height, toInt(std::ceil(c.srcY + c.srcH))) - 1};
  if (r.x1 < r.x0 || r.y1 < r.y0) return;
  paint.setup(c.color);
  switch (paint.mode) {
    case PaintMode::Identity: drawQuadPaint<PaintMode::Identity>(c, r, dst, paint.pen()); break;
    case PaintMode::Alpha: drawQuadPaint<PaintMode::Alpha>(c, r, dst, paint.pen()); break;
    case PaintMode::Scale: drawQuadPaint<PaintMode::Scale>(c, r, dst, paint.pen()); break;
    case PaintMode::General: drawQuadPaint<PaintMode::General>(c, r, dst, paint.pen()); break;
  }
}

void drawFill(const RenderCommand& c, const Surface& dst) {
  uint32_t color = fillColor(c.fill, c.color);
  if (alphaOf(color) == 0) return;
  bool diff = c.blend == BlendMode::Difference;
  scan(commandMatrix(c), c.srcW, c.srcH, dst.area, [&](int y, int x0, int x1, double, double, double, double) {
    uint8_t* p = dst.at(x0, y);
    for (int x = x0; x < x1; ++x, p += 4)
      store(p, diff ? difference(color, load(p)) : over(color, load(p)));
  });
}

// --- groups ---

// How far one box pass of this width spreads.
using pixels::boxReach;

// One box-blur pass along a line of n values `stride` apart, in place.
void boxLine(float* v, int n, size_t stride, double width, std::vector<float>& prefix) {
  // The box covers `full` whole neighbours on each side plus a fraction `edge` of the next. Width
  // 4 gives reach 1.5: three whole values and two halves, divided by 4.
  double reach = (width - 1) / 2;
  int full = static_cast<int>(std::floor(reach));
  float edge = static_cast<float>(reach - full);
  float norm = static_cast<float>(1 / width);
  // One buffer holds n + 1 running sums and then a copy of the n values. The sums make the cost
  // per value independent of the width, and the copy is needed because v is overwritten while its
  // old neighbours are still read.
  prefix.resize(static_cast<size_t>(n) * 2 + 1);
  float* sum = prefix.data();
  float* copy = sum + n + 1;
  sum[0] = 0;
  for (int i = 0; i < n; ++i) {
    copy[i] = v[static_cast<size_t>(i) * stride];
    sum[i + 1] = sum[i] + copy[i];
  }
  auto at = [&](int i) { return i >= 0 && i < n ? copy[i] : 0.0f; };
  for (int i = 0; i < n; ++i) {
    float s = sum[std::min(n, i + full + 1)] - sum[std::max(0, i - full)];
    if (edge > 0) s += edge * (at(i - full - 1) + at(i + full + 1));
    // Subtracting running sums in float can leave a tiny negative remainder where the true sum is
    // 0.
    v[static_cast<size_t>(i) * stride] = std::max(0.0f, s * norm);
  }
}

// Blurs the layer's alpha alone, then colours the result and puts it under the existing pixels.
// `a` and `line` are scratch buffers passed in by the caller so that their memory can be reused.
void applyGlow(const GlowFilter& g, const Surface& layer, std::vector<float>& a, std::vector<float>& line) {
  int w = layer.area.width(), h = layer.area.height();
  size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  a.resize(count);
  for (size_t i = 0; i < count; ++i) a[i] = static_cast<float>(layer.pixels[i * 4 + 3]);
  double bx = glowBlur(g.blurX), by = glowBlur(g.blurY);
  for (int pass = glowPasses(g); pass > 0; --pass) {
    if (bx > 1)
      for (int y = 0; y < h; ++y) boxLine(&a[static_cast<size_t>(y) * static_cast<size_t>(w)], w, 1, bx, line);
    if (by > 1)
      for (int x = 0; x < w; ++x) boxLine(&a[static_cast<size_t>(x)], h, static_cast<size_t>(w), by, line);
  }
  double scale = std::max(0.0, g.strength) * std::clamp(g.alpha, 0.0, 1.0);
  uint32_t r = (g.color >> 16) & 0xFF, gr = (g.color >> 8) & 0xFF, b = g.color & 0xFF;
  for (size_t i = 0; i < count; ++i) {
    // Strength can raise the blurred alpha only up to the glow's own alpha: alpha 0.5 and strength
    // 2 turn 200 into 127.5, which rounds to 128.
    double v = std::min(255.0 * std::clamp(g.alpha, 0.0, 1.0), a[i] * scale);
    uint32_t ga = static_cast<uint32_t>(std::lround(v));
    if (ga == 0) continue;
    uint32_t glow = pack(div255(r * ga), div255(gr * ga), div255(b * ga), ga);
    uint8_t* p = layer.pixels + i * 4;
    store(p, over(load(p), glow));  // the glow lies beneath what the group drew
  }
}

template <PaintMode M, BlendMode B>
void compositeLayerAs(const Surface& layer, const Surface& dst, const IRect& area, const Pen pen) {
  for (int y = area.y0; y < area.y1; ++y) {
    const uint8_t* s = layer.at(area.x0, y);
    uint8_t* d = dst.at(area.x0, y);
    for (int x = area.x0; x < area.x1; ++x, s += 4, d += 4) {
      uint32_t px = pen.apply<M>(load(s));
      if (alphaOf(px) != 0) store(d, blend<B>(px, load(d)));
    }
  }
}

template <PaintMode M>
void compositeLayerPaint(const Surface& layer, const Surface& dst, const IRect& area, const Pen pen,
                         BlendMode b) {
  if (b == BlendMode::Difference)
    compositeLayerAs<M, BlendMode::Difference>(layer, dst, area, pen);
  else
    compositeLayerAs<M, BlendMode::Normal>(layer, dst, area, pen);
}

void compositeLayer(const Surface& layer, const Surface& dst, const RenderCommand& begin) {
  // A layer may reach past its parent by the glow margin, and that rim has no pixels to land on.
  IRect area = layer.area.intersect(dst.area);
  if (area.empty()) return;
  Paint paint;
  paint.setup(begin.color);
  const Pen pen = paint.pen();
  const BlendMode b = begin.blend;
  switch (paint.mode) {
    case PaintMode::Identity: compositeLayerPaint<PaintMode::Identity>(layer, dst, area, pen, b); break;
    case PaintMode::Alpha: compositeLayerPaint<PaintMode::Alpha>(layer, dst, area, pen, b); break;
    case PaintMode::Scale: compositeLayerPaint<PaintMode::Scale>(layer, dst, area, pen, b); break;
    case PaintMode::General: compositeLayerPaint<PaintMode::General>(layer, dst, area, pen, b); break;
  }
}

}  // namespace

void Compositor::draw(const RenderList& list, Texture& target) {
  if (target.width < 0 || target.height < 0 ||
      target.rgba.size() != static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4)
    throw std::invalid_argument("compositor: the target's pixels do not match its size");
  ++target.version;
  if (target.width == 0 || target.height == 0) return;

  struct Open {
    Surface surface;
    // surface.pixels points into this buffer. Moving a vector hands over its memory, so the
    // pointer stays valid when an Open is moved or the stack grows.
    std::vector<uint8_t> pixels;
    const RenderCommand* begin;
  };
  std::vector<Open> open;
  Surface base{target.rgba.data(), {0, 0, target.width, target.height}};
  auto current = [&]() -> const Surface& { return open.empty() ? base : open.back().surface; };
  auto close = [&] {
    // The group leaves the stack before current() is called, so that current() names the parent
    // and not the layer itself. Its buffer goes to the pool only after compositing has read it.
    Open top = std::move(open.back());
    open.pop_back();
    if (top.begin->hasGlow) applyGlow(top.begin->glow, top.surface, glow_, line_);
    compositeLayer(top.surface, current(), *top.begin);
    pool_.push_back(std::move(top.pixels));
  };

  Paint paint;
  const std::vector<RenderCommand>& cmds = list.commands();
  for (size_t i = 0; i < cmds.size(); ++i) {
    const RenderCommand& c = cmds[i];
    switch (c.kind) {
      case Kind::Quad: drawQuad(c, current(), paint); break;
      case Kind::Fill: drawFill(c, current()); break;
      case Kind::BeginGroup: {
        size_t end = i;
        IRect extent = groupExtent(cmds, i, end);
        // Content just outside the visible area still glows into it.
        int mx, my;
        glowMargin(c, mx, my);
        IRect area = extent.intersect(current().area.grow(mx, my));
        if (area.empty()) {
          // The skip must take in the group's own EndGroup, since that would otherwise close the
          // parent.
          i = end;  // nothing of the group can show
          break;
        }
        Open layer{{}, {}, &c};
        if (!pool_.empty()) {
          layer.pixels = std::move(pool_.back());
          pool_.pop_back();
        }
        // A pooled buffer still holds an earlier group's pixels, so it is cleared to transparent.
        // This can reallocate, so the surface takes its pointer afterwards.
        layer.pixels.assign(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()) * 4, 0);
        layer.surface = {layer.pixels.data(), area};
        open.push_back(std::move(layer));
        break;
      }
      case Kind::EndGroup:
        // An EndGroup with nothing open is ignored, and groups still open after the last command
        // are closed below, so an unbalanced list still draws.
        if (!open.empty()) close();
        break;
    }
  }
  while (!open.empty()) close();
}

void composite(const RenderList& list, Texture& target) { Compositor().draw(list, target); }

}  // namespace rt

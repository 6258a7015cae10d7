#pragma once
// Points, rectangles and 2D affine matrices in the display tree's conventions:
// x' = a*x + c*y + tx, y' = b*x + d*y + ty; rotation in degrees, clockwise on screen
// (y grows downwards).

#include <algorithm>
#include <cmath>

namespace rt {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  // Strict overlap: rectangles that only touch along an edge do not intersect.
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  Rect intersection(const Rect& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
  // Union that ignores empty rectangles (an empty bounds adds nothing).
  Rect united(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // The local matrix of a node: scale, then rotate, then translate.
  static Matrix fromTransform(double x, double y, double sx, double sy, double rotationDeg) {
    if (rotationDeg == 0) return {sx, 0, 0, sy, x, y};
    double r = rotationDeg * (M_PI / 180.0);
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Point applyVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

  // (outer * inner).apply(p) == outer.apply(inner.apply(p)).
  friend Matrix operator*(const Matrix& o, const Matrix& i) {
    return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b, o.a * i.c + o.c * i.d,
            o.b * i.c + o.d * i.d, o.a * i.tx + o.c * i.ty + o.tx, o.b * i.tx + o.d * i.ty + o.ty};
  }

  double determinant() const { return a * d - b * c; }
  bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
  Matrix inverted() const {
    double det = determinant();
    if (std::abs(det) <= 1e-12) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }

  // Scales the result of this matrix (applied after it).
  void scale(double sx, double sy) {
    a *= sx; c *= sx; tx *= sx;
    b *= sy; d *= sy; ty *= sy;
  }

  // Axis-aligned bounds of a transformed rectangle.
  Rect transformRect(const Rect& r) const {
    if (r.isEmpty()) return {};
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
      l = std::min(l, q.x); t = std::min(t, q.y);
      rr = std::max(rr, q.x); bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace rt

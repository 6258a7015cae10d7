#pragma once
// HitTest: whether two display objects' drawn pixels overlap, not just their
// bounding boxes. Both are drawn into one small opaque bitmap the size of their
// bounding-box overlap: the first in pure red, the second in white with the
// difference blend, so the pixels both draw come out cyan; the cyan pixels'
// bounds are the overlap. The tile swap board asks it whether a piece covers
// its slot's marker.
//
// Rectangles are in the coordinates of the objects' root (the top of their
// display tree: the stage in the game). An empty rectangle is (0, 0, 0, 0).
// `accurracy` (spelled so) is the number of test pixels per root unit.

#include <stdexcept>

#include "core/geom.h"

namespace rt {
class Node;
}

namespace puzzles {

// A bad argument, with the error id and the message the game's tools know it by.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(int id, const char* message) : std::invalid_argument(message), id_(id) {}
  int errorID() const { return id_; }

 private:
  int id_;
};

class HitTest {
 public:
  // True when the two objects draw at least one pixel in common: exactly when
  // complexIntersectionRectangle has a width. Throws ArgumentError 5001 for an
  // accurracy of 0 or less.
  static bool complexHitTestObject(const rt::Node& target1, const rt::Node& target2, double accurracy = 1);

  // The overlap of the two bounding boxes in root coordinates; empty when they
  // do not overlap or the two do not stand on one display tree.
  static rt::Rect intersectionRectangle(const rt::Node& target1, const rt::Node& target2);

  // The bounds, in root coordinates, of the pixels both objects draw; empty when
  // there are none. Throws ArgumentError 5001 for an accurracy of 0 or less.
  static rt::Rect complexIntersectionRectangle(const rt::Node& target1, const rt::Node& target2,
                                               double accurracy = 1);

  // Asks for the pixels `target` draws from, without waiting, and keeps them
  // once here: a board that tests its pieces calls it when it is set up, so
  // that no test waits for a page to be decoded on the game's thread.
  static void readAhead(const rt::Node& target);

 protected:
  // The matrix that draws `target` into the test bitmap of `hitRectangle`.
  static rt::Matrix getDrawMatrix(const rt::Node& target, const rt::Rect& hitRectangle, double accurracy);
};

}  // namespace puzzles

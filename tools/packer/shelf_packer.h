#pragma once
// Packs rectangles onto atlas pages in shelves, group by group: tallest first,
// each on the first shelf of the first page of its group it fits on; a group
// is packed whole before the next one starts its pages. The result depends
// only on the input order and sizes, so the same art always packs the same way.

#include <optional>
#include <vector>

namespace pack {

struct Size {
  int width = 0, height = 0;
  // Pictures of one group share pages only with each other, so what is shown
  // together (one screen's art) lies on few pages.
  int group = 0;
};

struct Slot {
  int page = 0, x = 0, y = 0;
};

struct Packing {
  std::vector<Slot> slots;  // one per input size, same order
  std::vector<Size> pages;  // each cut to the area it uses
};

// Every size must fit on an empty page: width and height at most
// maxSide - 2 * padding (callers check first, to name the picture).
// `padding` transparent pixels separate the pictures from each other and from
// the page edges, so filtering never picks up a neighbour.
// The pages of `snugGroup` are packed at the width (up to maxSide) that leaves
// them the fewest pixels in all rather than at the full width: the first
// screen's pages are decoded and uploaded before anything shows, so their
// every pixel counts. A wide page's spare columns are cut off, but a shelf as
// tall as the backdrop leaves the room beside it mostly empty.
Packing packShelves(const std::vector<Size>& sizes, int maxSide, int padding, std::optional<int> snugGroup = {});

}  // namespace pack

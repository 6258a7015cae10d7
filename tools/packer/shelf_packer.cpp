/*
 * Computes where each rectangle goes without touching any pixels. Rectangles are sorted by group
 * and falling height, then each goes to the first page of its group with room, either on an open
 * shelf or on a new one below. Because groups are handled in ascending order, pages of a lower
 * group get lower numbers. Results are written back by input index, so the caller does not see the
 * sorting.
 */
#include "shelf_packer.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pack {
namespace {

struct Shelf {
  int y = 0, height = 0, nextX = 0;
};

struct Page {
  int group = 0;
  std::vector<Shelf> shelves;
  int nextY = 0;  // top of the next shelf
  int usedW = 0, usedH = 0;
};

}  // namespace

Packing packShelves(const std::vector<Size>& sizes, int maxSide, int padding) {
  const int limit = maxSide - 2 * padding;
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // A stable sort leaves identical sizes in input order, which keeps the layout repeatable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].group != sizes[b].group) return sizes[a].group < sizes[b].group;
    if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
    return sizes[a].width > sizes[b].width;
  });

  Packing out;
  out.slots.resize(sizes.size());
  std::vector<Page> pages;

  // Returns false without changing the page when there is no room. With padding 2, a 100 x 50
  // picture lands at (2, 2) and leaves nextX at 104 and nextY at 54. A 60 x 40 one then goes to
  // (104, 2) on the same shelf.
  auto placeOn = [&](Page& page, const Size& s, Slot& slot) {
    for (Shelf& shelf : page.shelves) {
      // Shelves are opened tallest first, so any shelf is tall enough for a
      // later picture; only the width can run out.
      if (s.height <= shelf.height && shelf.nextX + s.width + padding <= maxSide) {
        slot.x = shelf.nextX;
        slot.y = shelf.y;
        shelf.nextX += s.width + padding;
        return true;
      }
    }
    if (page.nextY + s.height + padding > maxSide) return false;
    Shelf shelf{page.nextY, s.height, padding + s.width + padding};
    slot.x = padding;
    slot.y = page.nextY;
    page.nextY += s.height + padding;
    page.shelves.push_back(shelf);
    return true;
  };

  for (size_t i : order) {
    const Size& s = sizes[i];
    if (s.width <= 0 || s.height <= 0 || s.width > limit || s.height > limit)
      throw std::invalid_argument("packShelves: a picture does not fit on a page");
    Slot& slot = out.slots[i];
    bool placed = false;
    // Earlier pages of the group are tried again each time, so a small picture can still fill a
    // gap there.
    for (size_t p = 0; p < pages.size() && !placed; ++p) {
      if (pages[p].group == s.group && placeOn(pages[p], s, slot)) {
        slot.page = static_cast<int>(p);
        placed = true;
      }
    }
    if (!placed) {
      pages.push_back(Page{s.group, {}, padding, 0, 0});
      // Cannot fail on an empty page, because the limit check above already leaves room for the
      // padding on both sides.
      placeOn(pages.back(), s, slot);
      slot.page = static_cast<int>(pages.size() - 1);
    }
    Page& page = pages[static_cast<size_t>(slot.page)];
    // Includes the padding on the far side. In the example above the page ends up 166 x 54.
    page.usedW = std::max(page.usedW, slot.x + s.width + padding);
    page.usedH = std::max(page.usedH, slot.y + s.height + padding);
  }
  for (const Page& p : pages) out.pages.push_back({p.usedW, p.usedH});
  return out;
}

}  // namespace pack

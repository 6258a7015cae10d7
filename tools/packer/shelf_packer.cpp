/*
 * Sorts picture indices by group and size, then lays out each group in turn, writing positions
 * into slots at the pictures' original indices. Page numbers run on across groups, so a group
 * starts at the count of pages already kept. The snug group is laid out again at each narrower
 * width, and a better trial replaces its pages and its slots together, since the two must agree.
 */
#include "shelf_packer.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pack {
namespace {

// A row of pictures sharing the top edge y; nextX already includes the padding before the next
// picture.
struct Shelf {
  int y = 0, height = 0, nextX = 0;
};

struct Page {
  std::vector<Shelf> shelves;
  int nextY = 0;  // top of the next shelf
  int usedW = 0, usedH = 0;
};

// Packs one group's pictures (`order`, tallest first) onto pages at most
// `width` wide and `maxSide` high, numbering them from `firstPage`.
std::vector<Page> packGroup(const std::vector<Size>& sizes, const std::vector<size_t>& order, int width, int maxSide,
                            int padding, int firstPage, std::vector<Slot>& slots) {
  std::vector<Page> pages;
  auto placeOn = [&](Page& page, const Size& s, Slot& slot) {
    for (Shelf& shelf : page.shelves) {
      // Shelves are opened tallest first, so any shelf is tall enough for a
      // later picture; only the width can run out.
      if (s.height <= shelf.height && shelf.nextX + s.width + padding <= width) {
        slot.x = shelf.nextX;
        slot.y = shelf.y;
        shelf.nextX += s.width + padding;
        return true;
      }
    }
    // A refusal leaves page and slot untouched, so the caller can try the next page. Width isn't
    // checked for a new shelf: it relies on the caller's width being at least the widest picture
    // plus both paddings.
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
    Slot& slot = slots[i];
    bool placed = false;
    for (size_t p = 0; p < pages.size() && !placed; ++p) {
      if (placeOn(pages[p], s, slot)) {
        slot.page = firstPage + static_cast<int>(p);
        placed = true;
      }
    }
    if (!placed) {
      pages.push_back(Page{{}, padding, 0, 0});
      // Cannot fail, because packShelves has limited heights to maxSide - 2 * padding.
      placeOn(pages.back(), s, slot);
      slot.page = firstPage + static_cast<int>(pages.size() - 1);
    }
    Page& page = pages[static_cast<size_t>(slot.page - firstPage)];
    // The used area includes the far padding: with padding 2, a lone 100x50 picture sits at (2, 2)
    // and uses 104x54.
    page.usedW = std::max(page.usedW, slot.x + s.width + padding);
    page.usedH = std::max(page.usedH, slot.y + s.height + padding);
  }
  return pages;
}

// Summed as long long because 512 full 2048x2048 pages would already overflow a 32-bit int.
long long area(const std::vector<Page>& pages) {
  long long sum = 0;
  for (const Page& p : pages) sum += static_cast<long long>(p.usedW) * p.usedH;
  return sum;
}

}  // namespace

Packing packShelves(const std::vector<Size>& sizes, int maxSide, int padding, std::optional<int> snugGroup) {
  const int limit = maxSide - 2 * padding;
  for (const Size& s : sizes)
    if (s.width <= 0 || s.height <= 0 || s.width > limit || s.height > limit)
      throw std::invalid_argument("packShelves: a picture does not fit on a page");
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Equal sizes keep their input order, which makes the result repeatable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].group != sizes[b].group) return sizes[a].group < sizes[b].group;
    if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
    return sizes[a].width > sizes[b].width;
  });

  Packing out;
  out.slots.resize(sizes.size());
  for (size_t from = 0; from < order.size();) {
    const int group = sizes[order[from]].group;
    size_t to = from;
    int widest = 0;
    for (; to < order.size() && sizes[order[to]].group == group; ++to) widest = std::max(widest, sizes[order[to]].width);
    const std::vector<size_t> members(order.begin() + static_cast<std::ptrdiff_t>(from),
                                      order.begin() + static_cast<std::ptrdiff_t>(to));
    const int firstPage = static_cast<int>(out.pages.size());
    std::vector<Page> pages = packGroup(sizes, members, maxSide, maxSide, padding, firstPage, out.slots);
    // An empty snugGroup equals no group, so this step is then skipped.
    if (snugGroup == group) {
      // Every narrower width the widest picture allows, keeping the one whose
      // pages hold the fewest pixels in all (of equals, the narrowest).
      std::vector<Slot> trial(sizes.size());
      for (int width = maxSide - 1; width >= widest + 2 * padding; --width) {
        std::vector<Page> narrower = packGroup(sizes, members, width, maxSide, padding, firstPage, trial);
        const long long a = area(narrower), best = area(pages);
        // Two 100x100 pictures with padding 2 take 206x104 side by side and 104x206 stacked; the
        // areas tie, so the later, narrower layout wins, provided it needs no more pages.
        if (a < best || (a == best && narrower.size() <= pages.size())) {
          pages = std::move(narrower);
          for (size_t i : members) out.slots[i] = trial[i];
        }
      }
    }
    for (const Page& p : pages) out.pages.push_back({p.usedW, p.usedH, group});
    from = to;
  }
  return out;
}

}  // namespace pack

#include "objects.h"

#include <memory>
#include <string>

#include "containers.h"
#include "hosts.h"
#include "item_pictures.h"
#include "pickups.h"
#include "slots.h"

namespace objects {

namespace {
// Binds one behaviour to every class of its member table, each clip with its row.
template <class B, class Row>
void bindTable(rt::Behaviours& b, const std::vector<Row>& rows) {
  for (const Row& row : rows) b.bind(std::string(row.cls), [&row] { return std::make_unique<B>(row); });
}
}  // namespace

void bind(rt::Behaviours& b) {
  bindTable<ItemPicture>(b, itemPictures());
  bindTable<Pickup>(b, pickups());
  bindTable<Slot>(b, slots());
  bindTable<SlotCopy>(b, slotCopies());
  bindTable<BoxWindow>(b, boxWindows());
  bindTable<Container>(b, containers());
  bindTable<ContainerCopy>(b, containerCopies());
  bindTable<Host>(b, hosts());
}

}  // namespace objects

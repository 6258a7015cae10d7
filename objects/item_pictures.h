#pragma once
// Item pictures: the drawn object itself, one class per collectable object.
// Every picture of such an object in the room is one of these, so a view
// rebuilt after the object went to the bar never shows it again.

#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "room/my_var.h"

namespace objects {

struct ItemPictureRow {
  std::string_view cls;
  bool room::MyVar::*taken;  // hidden when shown with this set
};
const std::vector<ItemPictureRow>& itemPictures();
// The picture class of the object with that picked-up flag, or null.
const ItemPictureRow* itemPictureOf(bool room::MyVar::*taken);

class ItemPicture : public rt::Behaviour {
 public:
  explicit ItemPicture(const ItemPictureRow& row) : row_(row) {}
  void attached() override;

 private:
  const ItemPictureRow& row_;
};

}  // namespace objects

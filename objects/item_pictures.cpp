/*
 * Hides the drawn picture of an object that is already picked up, and finds the picture class that
 * belongs to a picked-up flag. Both work from one table pairing a class with a flag.
 */
#include "item_pictures.h"

namespace objects {

const std::vector<ItemPictureRow>& itemPictures() {
  using M = room::MyVar;
  static const std::vector<ItemPictureRow> rows = {
      {"Symbol5copy3_47", &M::star1_Taken},       {"Symbol5copy4_503", &M::star2_Taken},
      {"Symbol122_346", &M::clue1_Taken},         {"Symbol77_580", &M::clue2_Taken},
      {"Symbol162_446", &M::key1_Taken},          {"Symbol244_71", &M::key2_Taken},
      {"Symbol178copy_447", &M::black1_Taken},    {"Symbol1copy13_260", &M::black2_Taken},
      {"Symbol245_72", &M::hand1_Taken},          {"Symbol1copy9_601", &M::hand2_Taken},
      {"Symbol97_547", &M::clrPiece1_Taken},      {"Symbol276_263", &M::clrPiece2_Taken},
      {"Symbol250_550", &M::eagle1_Taken},        {"Symbol277_264", &M::eagle2_Taken},
      {"Symbol7copy_453", &M::egg1_Taken},        {"Symbol7copy7_67", &M::egg2_Taken},
      {"Symbol259_561", &M::box1_Taken},          {"Symbol86_49", &M::box2_Taken},
      {"Symbol163_665", &M::box3_Taken},          {"Symbol265_567", &M::eye1_Taken},
      {"Symbol5copy2_355", &M::eye2_Taken},       {"Symbol17_364", &M::keyIcon1_Taken},
      {"Symbol17copy6_670", &M::keyIcon2_Taken},  {"Symbol353_480", &M::keyIcon3_Taken},
      {"Symbol5copy12_392", &M::card1_Taken},     {"Symbol5copy13_463", &M::card2_Taken},
      {"Symbol5copy11_52", &M::card3_Taken},      {"Symbol170_59", &M::clrPaper1_Taken},
      {"Symbol301_704", &M::clrPaper2_Taken},     {"Symbol335_372", &M::piece1_Taken},
      {"Symbol349_276", &M::piece2_Taken},        {"Symbol338_64", &M::dog1_Taken},
      {"Symbol342_377", &M::dog2_Taken},          {"Symbol343_469", &M::scroll_Taken},
  };
  return rows;
}

// Compares pointers to members, so it identifies the flag itself and does not read its value:
// &M::egg2_Taken gives the row of Symbol7copy7_67 whether or not the flag is set. The result
// points into the static table and stays valid; a flag without a row gives null.
const ItemPictureRow* itemPictureOf(bool room::MyVar::*taken) {
  for (const ItemPictureRow& r : itemPictures())
    if (r.taken == taken) return &r;
  return nullptr;
}

void ItemPicture::attached() {
  // The picture neither stops nor takes taps: whoever holds it does that.
  frame(1, [this] {
    // The flag is read only when frame 1 runs. A picture already on show when its flag is set
    // stays visible until the pickup routine hides it.
    if (room::store().*row_.taken) clip().setVisible(false);
  });
}

}  // namespace objects

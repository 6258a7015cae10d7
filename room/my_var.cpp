/*
 * Holds the game's single state object and the ways to reach its fields. The lists in
 * my_var_fields.h are expanded here with a different macro for each job: reset, lookup by name and
 * the table of names, so a field added to a list is covered by them all. cframe, IsClick and
 * gcount stand outside the lists and are handled by hand.
 */
#include "my_var.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace room {

MyVar& store() {
  // Built on the first call; later calls return the same object.
  static MyVar s;
  return s;
}

void MyVar::resetch() {
#define ER_RESET_DOOR(name) name = 0;
#define ER_RESET_FLAG(name) name = false;
  ER_DOOR_STATES(ER_RESET_DOOR)
  ER_PROGRESS_FLAGS(ER_RESET_FLAG)
#undef ER_RESET_DOOR
#undef ER_RESET_FLAG
}

// cframe is not touched, so it keeps its value into the new game.
void MyVar::newGame() {
  IsClick = false;
  gcount = 0;
  resetch();
}

bool& MyVar::flag(Family f, int n) {
  // The number is checked before the list is indexed. The result refers to a field of this object,
  // not to the temporary list, so it stays valid after the call.
  auto pick = [n](std::initializer_list<bool*> members) -> bool& {
    if (n < 1 || n > static_cast<int>(members.size()))
      throw std::out_of_range("no flag number " + std::to_string(n) + " in this family");
    return **(members.begin() + (n - 1));
  };
// The trailing comma is allowed in a braced list. CardHitted expands to the addresses of three
// card flags, and n = 2 picks card2_Hitted.
#define ER_MEMBER(field) &field,
  switch (f) {
    case Family::EggHitted: return pick({ER_EGG_HITTED(ER_MEMBER)});
    case Family::ClrPieceHitted: return pick({ER_CLRPIECE_HITTED(ER_MEMBER)});
    case Family::CardHitted: return pick({ER_CARD_HITTED(ER_MEMBER)});
    case Family::ClrPaperHitted: return pick({ER_CLRPAPER_HITTED(ER_MEMBER)});
    case Family::StarHitted: return pick({ER_STAR_HITTED(ER_MEMBER)});
    case Family::EyeHitted: return pick({ER_EYE_HITTED(ER_MEMBER)});
    case Family::Seven: return pick({ER_SEVEN_FLAGS(ER_MEMBER)});
    case Family::Clk: return pick({ER_CLK_FLAGS(ER_MEMBER)});
  }
#undef ER_MEMBER
  throw std::out_of_range("unknown flag family");
}

bool* MyVar::flag(std::string_view name) {
#define ER_FIND_FLAG(field) if (name == #field) return &field;
  ER_PROGRESS_FLAGS(ER_FIND_FLAG)
#undef ER_FIND_FLAG
  if (name == "IsClick") return &IsClick;
  return nullptr;
}

int* MyVar::door(std::string_view name) {
#define ER_FIND_DOOR(field) if (name == #field) return &field;
  ER_DOOR_STATES(ER_FIND_DOOR)
#undef ER_FIND_DOOR
  return nullptr;
}

const std::vector<MyVar::FieldName>& MyVar::fieldNames() {
  // The names are string literals made by the preprocessor, so the stored pointers last as long as
  // the program.
  static const std::vector<FieldName> names = [] {
    std::vector<FieldName> v;
#define ER_NAME_DOOR(field) v.push_back({#field, FieldName::Door});
#define ER_NAME_FLAG(field) v.push_back({#field, FieldName::Flag});
    ER_DOOR_STATES(ER_NAME_DOOR)
    ER_PROGRESS_FLAGS(ER_NAME_FLAG)
#undef ER_NAME_DOOR
#undef ER_NAME_FLAG
    return v;
  }();
  return names;
}

nlohmann::json MyVar::toJson() const {
  nlohmann::json j;
  j["cframe"] = cframe ? nlohmann::json(*cframe) : nlohmann::json(nullptr);
  j["IsClick"] = IsClick;
  // The names come from the same lists that door() and flag() search, so neither returns null
  // here.
  for (const auto& f : fieldNames()) {
    if (f.kind == FieldName::Door)
      j[f.name] = *door(f.name);
    else
      j[f.name] = *flag(f.name);
  }
  j["gcount"] = gcount;
  return j;
}

}  // namespace room

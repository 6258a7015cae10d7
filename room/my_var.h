#pragma once
// MyVar: the one store of everything a game has achieved. Every clip reads and
// writes its fields directly; views keep no state of their own and rebuild
// their look from it each time they are shown. Nothing is saved between runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "my_var_fields.h"

namespace room {

// Families of flags that readers address by number (placed flag of card 2).
enum class Family { EggHitted, ClrPieceHitted, CardHitted, ClrPaperHitted, StarHitted, EyeHitted, Seven, Clk };

struct MyVar {
  // The view an inspection window was opened from (a frame of the room clip);
  // no value until the first window opens.
  std::optional<int> cframe;
  // An item is being dragged, or released and not yet back in the bar.
  bool IsClick = false;

#define ER_DECLARE_DOOR(name) int name = 0;
#define ER_DECLARE_FLAG(name) bool name = false;
  ER_DOOR_STATES(ER_DECLARE_DOOR)
  ER_PROGRESS_FLAGS(ER_DECLARE_FLAG)
#undef ER_DECLARE_DOOR
#undef ER_DECLARE_FLAG

  // Seconds of play counted by the game clock.
  int32_t gcount = 0;

  // Clears a game's progress: door states to 0 and every progress flag to
  // false. Leaves cframe, IsClick and gcount as they are.
  void resetch();
  // A new game: no drag, the clock at 0, then resetch().
  void newGame();

  // Indexed access: flag `n` (from 1) of a family. Throws std::out_of_range
  // for a number the family does not have.
  bool& flag(Family f, int n);

  // Access by name, for tables and state files. Null for an unknown name.
  bool* flag(std::string_view name);
  int* door(std::string_view name);
  const bool* flag(std::string_view name) const { return const_cast<MyVar*>(this)->flag(name); }
  const int* door(std::string_view name) const { return const_cast<MyVar*>(this)->door(name); }

  struct FieldName {
    const char* name;
    enum Kind { Door, Flag } kind;
  };
  // Every field by its name, cframe null until it has a value.
  nlohmann::json toJson() const;

  // Door states and flags in declaration order (cframe, IsClick and gcount apart).
  static const std::vector<FieldName>& fieldNames();
};

// The process-wide store.
MyVar& store();

}  // namespace room

#pragma once
// The room's code locks, one table: rows of wheels or dials that the player
// turns by tapping, which open when every one shows its target while the clue
// the lock waits for has been seen. An opened lock sets its flag, takes a
// used-up clue item out of the bar and, 800 ms later, shows its solved state.

#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "room/my_var.h"
#include "wheel.h"

namespace puzzles {

// What a solved lock shows: 800 ms after the success, and at once on every later visit.
enum class Solved {
  Frame2,   // the lock's frame 2, with its box, which opens by itself the first time
  Reveal,   // the reveal clip `clp` plays, then the stage host shows its next stage
  OpenBox,  // the lock is a box: it plays its opening and rests on "end" with its prize
  Host,     // the lock's host plays from its frame 2, with a box that opens by itself
};

struct LockRow {
  std::string_view cls;
  std::string_view what;
  int wheels;                                     // n1 ... nN
  std::string_view wheelKind;                     // their class
  std::vector<std::string_view> targets;          // n1, n2, ...
  std::vector<bool room::MyVar::*> clue;          // every one set
  std::string_view consumes;                      // the item that leaves the bar, or none
  bool room::MyVar::*flag;
  Solved solved;
  std::string_view uncovers;                      // the class the solved state brings in
};

const std::vector<LockRow>& lockRows();
// Throws std::invalid_argument for a class that is no lock.
const LockRow& lockRow(std::string_view cls);

class Lock : public rt::Behaviour, public Comparison {
 public:
  explicit Lock(const LockRow& row) : row_(&row) {}
  void attached() override;
  // Opens the lock when every wheel is on target, the clue is seen and it is not yet open.
  void check_Fun() override;

  const LockRow& row() const { return *row_; }
  Wheel* wheel(int k) const;  // n<k>, or null

 private:
  void setUp();
  void tap(int k);
  void succeed();
  void showSolved();
  const LockRow* row_;
};

// The colour-wheel lock's reveal `clp`: rests on frame 1; its last frame sends
// the stage host around the lock on to its frame 2.
class Reveal : public rt::Behaviour {
 public:
  static constexpr std::string_view kClass = "Symbol176_722";
  static constexpr std::string_view kStageHost = "Symbol175_719";
  void attached() override;
};

// Binds every lock of the table, and the reveal.
void bindLocks(rt::Behaviours& b);

}  // namespace puzzles

#pragma once
// The puzzles of this folder standing in a small room built in code: the room
// records what its clips ask of it (sounds, the input lock, the bar), and one
// view of it holds the host under test. Leaving the view and entering it again
// creates the host afresh, as the real room does.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/node_path.h"
#include "core/runtime.h"
#include "puzzles/cards.h"
#include "puzzles/code_box.h"
#include "puzzles/puzzles.h"
#include "puzzles/tile_pairing_board.h"
#include "puzzles/tile_swap_board.h"
#include "room/items.h"
#include "room/my_var.h"
#include "room/room.h"
#include "support/fixture.h"

namespace fixture {

inline room::MyVar& clearStore() {
  room::store() = room::MyVar{};
  return room::store();
}

// A room that only remembers what it was asked.
class TestRoom : public rt::Behaviour, public room::Room {
 public:
  static constexpr const char* kClass = "TestRoom";
  std::vector<std::string> sounds;
  std::vector<std::string> bar;  // item names, in order
  bool locked = false;
  int cframeShown = 0;

  void attached() override {
    for (int f = 1; f <= clip().totalFrames(); ++f) frame(f, [this] { clip().stop(); });
  }
  void playSound(std::string_view id) override { sounds.emplace_back(id); }
  void stopAllSounds() override {}
  void DisabledFunc() override {
    locked = true;
    clip().setMouseEnabled(false);
    clip().setMouseChildren(false);
  }
  void EnabledFunc() override {
    locked = false;
    clip().setMouseEnabled(true);
    clip().setMouseChildren(true);
  }
  bool inputLocked() const override { return locked; }
  rt::Node* item(std::string_view name) const override { return child("speedControl." + std::string(name)); }
  void andInvFunc(rt::Node* it) override { bar.push_back(it->name()); }
  void invSpliceFun(rt::Node* it) override { std::erase(bar, it->name()); }
  void check(room::Group) override {}
  void showCframe() override { ++cframeShown; }
  void callCong() override {}
  void hideRightButton() override {}

  int count(const std::string& sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
};

// --- the art, in code, with the class and instance names the code uses ---

inline rt::SymbolBuilder& stopEverywhere(rt::SymbolBuilder& b, int frames) {
  for (int f = 1; f <= frames; ++f) b.stopAt(f);
  return b;
}

// Tiles 80 × 80 around their origin; their face is their frame, `a` their light.
inline void definePairingArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  SymbolBuilder light("PairTileLight");
  light.frames(2).shape({-40, -40, 80, 80}, 0x80FFFF00, "lit", 2, 2);
  lib.addSymbol(stopEverywhere(light, 2).build());
  SymbolBuilder tile("PairTile");
  tile.frames(10).layer("face");
  for (int f = 1; f <= 10; ++f) tile.shape({-40, -40, 80, 80}, 0xFF000000 | static_cast<uint32_t>(f * 0x101010), "", f, f);
  tile.layer("light").clip("PairTileLight", "a", 1, 10);
  lib.addSymbol(stopEverywhere(tile, 10).build());

  SymbolBuilder board(std::string(puzzles::TilePairingBoard::kClass));
  board.layer("plates").shape({0, 0, 800, 400}, 0xFF332211, "", 1, 1);
  // As the art stands them: two rows, the places of a pair side by side, some turned.
  const double xs[] = {178, 290, 290, 402, 402, 524, 622, 524, 622, 178};
  const double ys[] = {247, 149, 247, 149, 247, 142, 142, 254, 254, 149};
  const double turned[] = {0, 0, 180, 180, 0, 180, 0, 180, 0, 180};
  for (int n = 1; n <= 10; ++n) {
    std::string name = "d" + std::to_string(n);
    board.layer(name).clip("PairTile", name, 1, 1).at(1, {.x = xs[n - 1], .y = ys[n - 1], .rotation = turned[n - 1]});
  }
  lib.addSymbol(board.build());
  lib.addSymbol(SymbolBuilder("PaperBox").shape({0, 0, 100, 60}, 0xFF775533, "", 1, 1).build());
  SymbolBuilder host(std::string(puzzles::PairingHost::kClass));
  host.frames(2).layer("board").clip(std::string(puzzles::TilePairingBoard::kClass), "tileBoard", 1, 1)
      .clip("PaperBox", "paperBox", 2, 2).at(2, {.x = 350, .y = 200});
  lib.addSymbol(stopEverywhere(host, 2).build());
}

// Where piece k starts: pieces 1 and 2 on each other's slots, 3 and 4 too, the rest home.
inline int startSlotOf(int k) {
  switch (k) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 3;
    default: return k;
  }
}

inline rt::Point slotPlace(int k) { return {250.0 + 100 * ((k - 1) % 4), 130.0 + 72 * ((k - 1) / 4)}; }

// Pieces and slots 100 × 72 around their origin, markers 4 × 4 in their middle.
inline void defineSwapArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  lib.addSymbol(SymbolBuilder("SwapMark").shape({-2, -2, 4, 4}, 0xFFD9A441, "", 1, 1).build());
  lib.addSymbol(SymbolBuilder("SwapSlot")
                    .layer("groove").shape({-50, -36, 100, 72}, 0xFF402010, "", 1, 1)
                    .layer("marker").clip("SwapMark", "ss", 1, 1)
                    .build());
  lib.addSymbol(SymbolBuilder("SwapPiece").shape({-50, -36, 100, 72}, 0xFF5B8FB0, "", 1, 1).build());
  SymbolBuilder board(std::string(puzzles::TileSwapBoard::kClass));
  board.layer("tray").shape({150, 60, 500, 300}, 0xFF2A1A0A, "", 1, 1);
  for (int k = 1; k <= 12; ++k) {
    rt::Point p = slotPlace(k);
    board.layer("slot" + std::to_string(k)).clip("SwapSlot", "n" + std::to_string(k), 1, 1).at(1, {.x = p.x, .y = p.y});
  }
  for (int k = 1; k <= 12; ++k) {
    rt::Point p = slotPlace(startSlotOf(k));
    board.layer("piece" + std::to_string(k)).clip("SwapPiece", "m" + std::to_string(k), 1, 1).at(1, {.x = p.x, .y = p.y});
  }
  lib.addSymbol(board.build());
  lib.addSymbol(SymbolBuilder("SwapBoardHolder").clip(std::string(puzzles::TileSwapBoard::kClass), "swapBoard", 1, 1).build());
  lib.addSymbol(SymbolBuilder("ClrLock").shape({300, 100, 200, 200}, 0xFF446688, "", 1, 1).build());
  lib.addSymbol(SymbolBuilder("PieceBox").shape({300, 100, 200, 200}, 0xFF886644, "", 1, 1).build());
  SymbolBuilder stages(std::string(puzzles::StageHost::kClass));
  stages.frames(2).layer("stages").clip("ClrLock", "clrLock", 1, 1).clip("SwapBoardHolder", "swapHolder", 2, 2);
  lib.addSymbol(stopEverywhere(stages, 2).build());
  // The outer host has no code: it rests where it is sent.
  SymbolBuilder outer("ChestStages");
  outer.frames(2).layer("puzzle").clip(std::string(puzzles::StageHost::kClass), "stages", 1, 1)
      .clip("PieceBox", "pieceBox", 2, 2);
  lib.addSymbol(stopEverywhere(outer, 2).build());
}

// The card frame: three slots and a drop area on frame 1, three cards on frame 2,
// each card holding its flip clip `aa<n>` (frames 1 to 10, "end" on 10).
inline void defineCardArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  SymbolBuilder cardFrame(std::string(puzzles::CardFrame::kClass));
  cardFrame.frames(2).layer("drop").shape({210, 114, 380, 180}, 0, "crHit", 1, 1).hitArea();
  lib.addSymbol(SymbolBuilder("CardSlot").shape({-40, -60, 80, 120}, 0xFF443322, "", 1, 1).build());
  for (const puzzles::FlipCard& c : puzzles::kFlipCards) {
    std::string n = std::to_string(c.number);
    SymbolBuilder flip{std::string(c.cls)};
    flip.frames(10).label("end", 10).stopAt(1).stopAt(10)
        .layer("back").shape({-40, -60, 80, 120}, 0xFF223366, "", 1, 5)
        .layer("face").shape({-40, -60, 80, 120}, 0xFFEEEEEE, "", 6, 10);
    lib.addSymbol(flip.build());
    lib.addSymbol(SymbolBuilder("CardsWindowCard" + n).clip(std::string(c.cls), "aa" + n, 1, 1).build());
    double x = 284 + 116 * (c.number - 1);
    cardFrame.layer("card" + n).clip("CardSlot", "c" + n, 1, 1).at(1, {.x = x, .y = 204})
        .clip("CardsWindowCard" + n, "a" + n, 2, 2).at(2, {.x = x, .y = 204});
  }
  lib.addSymbol(stopEverywhere(cardFrame, 2).build());
}

// The code box: three one-digit fields on frame 1, the opening on 2 to 31, the
// open box with the key icon on 32 ("end").
inline void defineCodeBoxArt(rt::Library& lib) {
  using rt::SymbolBuilder;
  lib.addSymbol(SymbolBuilder("PrizeIcon").shape({-30, -30, 60, 60}, 0xFF884488, "", 1, 1).build());
  SymbolBuilder box(std::string(puzzles::CodeBox::kClass));
  box.frames(32).label("end", 32).stopAt(1).stopAt(32);
  box.layer("body").shape({260, 150, 280, 180}, 0xFFE0B040, "", 1, 32);
  box.layer("prize").clip("PrizeIcon", "keyIcon2", 16, 32).at(16, {.x = 400, .y = 200});
  for (int n = 1; n <= 3; ++n)
    box.layer("digit" + std::to_string(n))
        .text({.width = 62, .size = 42}, "txt" + std::to_string(n), 1, 1)
        .at(1, {.x = 221.0 + 74 * n, .y = 218});
  lib.addSymbol(box.build());
}

// The room: frame 2 is the view that holds the host, frames 1 and 3 are elsewhere;
// the bar holds every item.
inline void defineRoomArt(rt::Library& lib, const std::string& hostClass) {
  using rt::SymbolBuilder;
  SymbolBuilder bar("TestBar");
  for (std::string_view name : room::kItemNames) bar.layer(std::string(name)).shape({0, 0, 10, 10}, 0xFF888888, std::string(name), 1, 1);
  lib.addSymbol(bar.build());
  lib.addSymbol(SymbolBuilder(TestRoom::kClass)
                    .frames(3)
                    .layer("view").clip(hostClass, "host", 2, 2)
                    .layer("bar").clip("TestBar", "speedControl", 1, 3).at(1, {.y = 440})
                    .build());
}

struct PuzzleWorld {
  rt::Runtime rt;
  std::shared_ptr<rt::Clip> roomClip;

  explicit PuzzleWorld(const std::string& hostClass) {
    clearStore();
    definePairingArt(rt.library());
    defineSwapArt(rt.library());
    defineCardArt(rt.library());
    defineCodeBoxArt(rt.library());
    defineRoomArt(rt.library(), hostClass);
    puzzles::bind(rt.behaviours());
    rt.behaviours().bind<TestRoom>(TestRoom::kClass);
    for (const char* plain : {"ChestStages", "SwapBoardHolder", "PaperBox", "ClrLock", "PieceBox", "PrizeIcon"})
      rt.behaviours().bind<Resting>(plain);
    roomClip = rt.create(TestRoom::kClass);
    rt.attach(rt.stage(), roomClip);
  }
  ~PuzzleWorld() { rt.stage().removeAllChildren(); }

  // Shows the view with the host (created afresh), and leaves it.
  void enter() { roomClip->gotoAndStop(2); }
  void leave() { roomClip->gotoAndStop(3); }
  void settle(double ms = 100) { rt.advanceTo(rt.now() + ms); }

  TestRoom& room() { return *dynamic_cast<TestRoom*>(roomClip->behaviour()); }
  rt::Clip* host() { return roomClip->clipChild("host"); }
  rt::Node* node(const std::string& path) { return roomClip->find("host." + path); }
  rt::Clip* clip(const std::string& path) {
    rt::Node* n = node(path);
    return n ? n->asClip() : nullptr;
  }
  template <class T>
  T& behaviour(const std::string& path) {
    rt::Clip* c = clip(path);
    if (!c) throw std::runtime_error("no clip at " + path);
    return *dynamic_cast<T*>(c->behaviour());
  }

  // The text field that has the keyboard focus, by its instance name ("" for none).
  std::string focus() {
    rt::Node* f = rt.stage().focus();
    return f ? f->name() : "";
  }
  // What a keyboard sends, as one edit.
  void type(const std::string& text) {
    rt.textInput(text);
    rt.turn(rt.now());
  }

  // A touch down and up on the middle of what the node draws.
  void tap(const std::string& path) {
    rt::Node* n = node(path);
    if (!n) throw std::runtime_error("nothing to tap at " + path);
    rt::Rect b = rt::visibleStageBounds(*n);
    rt::Point p{b.x + b.width / 2, b.y + b.height / 2};
    rt.touchDown(p);
    rt.turn(rt.now());
    rt.touchUp(p);
    rt.turn(rt.now());
  }
};

}  // namespace fixture

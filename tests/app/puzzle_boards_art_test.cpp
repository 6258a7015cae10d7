// The art of the card frame, the code box, the two tile boards and the colour-wheel lock:
// the clips, frames, labels and stops that their code relies on are there; every piece of
// the swap board, laid on its own place, covers that place's stud and no other, and the
// pieces start on the places in another order; and whatever the player taps in these views
// is fingertip-sized, on the screen and clear of the window's and the view's own buttons.
#include <gtest/gtest.h>

#include "support/packed_art.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/loader.h"
#include "core/runtime.h"
#include "core/text_content.h"

#ifdef ER_ASSET_DIR

namespace {

class PuzzleBoardsArt : public fixture::PackedArtTest {
 protected:
  // The room on one of its views, as the player sees it (nothing of the code bound).
  std::shared_ptr<rt::Clip> roomAt(const char* view) {
    auto room = runtime_->create("Sym312456bol1_39");
    auto f = room->symbol().frameOfLabel(view);
    EXPECT_TRUE(f.has_value()) << view;
    if (f) room->gotoAndStopSilently(*f);
    return room;
  }
  static rt::Clip* clipAt(rt::Node* parent, const char* path, int frame = 0) {
    rt::Node* n = parent ? parent->find(path) : nullptr;
    rt::Clip* c = n ? n->asClip() : nullptr;
    if (c && frame) c->gotoAndStopSilently(frame);
    return c;
  }
};

struct Timeline {
  const char* cls;
  int frames;
  std::vector<std::pair<const char*, int>> labels;
  std::vector<int> stops;  // the frames the code stops the clip on
};

struct Child {
  std::string cls;
  std::string at;    // a frame label, "" for frame 1, "2" for frame 2
  std::string path;
  std::string kind;  // the child's class, "clip" for any clip, "text" for a text field, "" for anything
};

}  // namespace

TEST_F(PuzzleBoardsArt, TheTimelinesHaveTheFramesLabelsAndStopsTheCodeUses) {
  const std::vector<Timeline> table = {
      {"Symbol159_646", 2, {}, {1, 2}},
      {"Symbol160_647", 20, {{"end", 20}}, {1, 20}},
      {"Symbol161_651", 20, {{"end", 20}}, {1, 20}},
      {"Symbol162copy_654", 20, {{"end", 20}}, {1, 20}},
      {"Symbol13copy3_659", 10, {{"end", 10}}, {1, 10}},
      {"Symbol13copy9_661", 10, {{"end", 10}}, {1, 10}},
      {"Symbol13copy10_663", 10, {{"end", 10}}, {1, 10}},
      {"Symbol164_666", 2, {}, {1, 2}},
      {"Symbol165_667", 10, {{"end", 10}}, {1, 10}},
      {"Symbol12copy10_674", 32, {{"end", 32}}, {1, 32}},
      {"Symbol239_679", 2, {}, {1, 2}},
      {"Symbol40copy4_680", 1, {}, {1}},
      {"PairTile", 10, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"PairTileLight", 2, {}, {1, 2}},
      {"Symbol40copy_703", 14, {{"open", 8}, {"close", 14}}, {1, 8, 14}},
      {"Symbol40_278", 14, {{"open", 8}, {"close", 14}}, {1, 8, 14}},
      {"Symbol98copy2_705", 2, {}, {1, 2}},
      {"Symbol99copy2_706", 15, {{"end", 15}}, {1, 15}},
      {"Symbol100copy3_709", 17, {{"end", 17}}, {1, 17}},
      {"Symbol175_719", 2, {}, {1, 2}},
      {"Symbol18copy4_720", 1, {}, {1}},
      // a1..a6 rest on frames 1..6; frame 7 is passed through and carries a label of its own
      {"Symbol19copy5_721", 7, {{"a1", 1}, {"a2", 2}, {"a3", 3}, {"a4", 4}, {"a5", 5}, {"a6", 6}, {"a7", 7}}, {1, 2, 3, 4, 5, 6}},
      {"Symbol176_722", 10, {}, {1, 10}},
      {"Symbol20copy_729", 1, {}, {1}},
      {"Symbol172_755", 18, {{"open", 10}, {"close", 18}}, {1, 10, 18}},
      {"Symbol172copy_366", 18, {{"open", 10}, {"close", 18}}, {1, 2, 10, 18}},
  };
  for (const Timeline& t : table) {
    SCOPED_TRACE(t.cls);
    const rt::SymbolDef* s = runtime_->library().symbol(t.cls);
    ASSERT_TRUE(s) << "no such class";
    EXPECT_EQ(s->frameCount, t.frames);
    for (auto [label, frame] : t.labels) EXPECT_EQ(s->frameOfLabel(label), frame) << label;
    for (int f : t.stops) EXPECT_TRUE(s->stopsAt(f)) << "does not rest on frame " << f;
  }
}

TEST_F(PuzzleBoardsArt, TheChildrenTheCodeAddressesStandOnTheirFrames) {
  std::vector<Child> table = {
      {"Symbol159_646", "", "crHit", ""},
      {"Symbol159_646", "", "c1", "Symbol160_647"},
      {"Symbol159_646", "", "c2", "Symbol161_651"},
      {"Symbol159_646", "", "c3", "Symbol162copy_654"},
      {"Symbol159_646", "2", "a1.aa1", "Symbol13copy3_659"},
      {"Symbol159_646", "2", "a2.aa2", "Symbol13copy9_661"},
      {"Symbol159_646", "2", "a3.aa3", "Symbol13copy10_663"},
      {"Symbol164_666", "", "b3Hit", ""},
      {"Symbol164_666", "", "b3", "Symbol165_667"},
      {"Symbol164_666", "2", "codeBox", "Symbol12copy10_674"},
      {"Symbol12copy10_674", "", "txt1", "text"},
      {"Symbol12copy10_674", "", "txt2", "text"},
      {"Symbol12copy10_674", "", "txt3", "text"},
      {"Symbol12copy10_674", "end", "keyIcon2", "Symbol17copy6_670"},
      {"Symbol239_679", "", "tileBoard", "Symbol40copy4_680"},
      {"Symbol239_679", "2", "paperBox", "Symbol40copy_703"},
      {"Symbol40copy_703", "open", "clrPaper2", "Symbol301_704"},
      {"Symbol40copy_703", "open", "clrPaper2close", ""},
      {"Symbol40copy_703", "close", "clrPaper2open", ""},
      {"Symbol40_278", "open", "clrPaper2", "Symbol301_704"},
      {"Symbol98copy2_705", "", "cpHit", ""},
      {"Symbol98copy2_705", "", "c1", "Symbol99copy2_706"},
      {"Symbol98copy2_705", "", "c2", "Symbol100copy3_709"},
      {"ChestStages", "", "stages", "Symbol175_719"},
      {"ChestStages", "2", "pieceBox", "Symbol172_755"},
      {"Symbol175_719", "", "clrLock", "Symbol18copy4_720"},
      {"Symbol175_719", "2", "swapHolder", "clip"},
      {"Symbol175_719", "2", "swapHolder.swapBoard", "Symbol20copy_729"},
      {"Symbol18copy4_720", "", "clp", "Symbol176_722"},
      {"Symbol172_755", "open", "piece1", "Symbol335_372"},
      {"Symbol172_755", "open", "piece1close", ""},
      {"Symbol172_755", "close", "piece1open", ""},
      {"Symbol172copy_366", "open", "piece1", "Symbol335_372"},
  };
  for (int n = 1; n <= 10; ++n) {
    table.push_back({"Symbol40copy4_680", "", "d" + std::to_string(n), "PairTile"});
    table.push_back({"Symbol40copy4_680", "", "d" + std::to_string(n) + ".a", "PairTileLight"});
  }
  for (int n = 1; n <= 4; ++n) table.push_back({"Symbol18copy4_720", "", "n" + std::to_string(n), "Symbol19copy5_721"});
  for (int n = 1; n <= 12; ++n) {
    table.push_back({"Symbol20copy_729", "", "m" + std::to_string(n), "clip"});
    table.push_back({"Symbol20copy_729", "", "n" + std::to_string(n) + ".ss", ""});
  }
  for (const Child& e : table) {
    SCOPED_TRACE(e.cls + " at \"" + e.at + "\": " + e.path);
    std::shared_ptr<rt::Clip> c;
    ASSERT_NO_THROW(c = runtime_->create(e.cls));
    if (e.at == "2") {
      c->gotoAndStopSilently(2);
    } else if (!e.at.empty()) {
      auto f = c->symbol().frameOfLabel(e.at);
      ASSERT_TRUE(f.has_value()) << "no label";
      c->gotoAndStopSilently(*f);
    }
    rt::Node* n = c->find(e.path);
    ASSERT_TRUE(n) << "missing";
    if (e.kind == "text") {
      EXPECT_TRUE(dynamic_cast<rt::TextContent*>(n->content())) << "not a text field";
    } else if (!e.kind.empty()) {
      ASSERT_TRUE(n->asClip()) << "not a clip";
      if (e.kind != "clip") { EXPECT_EQ(n->className(), e.kind); }
    }
  }
  // The room shows each of them on its view.
  for (auto [view, path] : {std::pair{"f27", "crWin"}, {"f29", "b3Win"}, {"f31", "tileHost"}, {"f32", "cpWin"},
                            {"f33", "pieceChest"}, {"f1", "tileBoxCopy"}, {"f2", "chestCopy"}}) {
    auto room = roomAt(view);
    EXPECT_TRUE(room->find(path)) << path << " on " << view;
  }
}

TEST_F(PuzzleBoardsArt, EverySwapPieceOnItsOwnPlaceCoversThatPlacesStudAndNoOther) {
  auto room = roomAt("f33");
  rt::Clip* stages = clipAt(room.get(), "pieceChest.stages", 2);
  ASSERT_TRUE(stages);
  rt::Clip* board = clipAt(stages, "swapHolder.swapBoard");
  ASSERT_TRUE(board);
  std::vector<rt::Node*> pieces, studs, places;
  for (int k = 1; k <= 12; ++k) {
    pieces.push_back(board->child("m" + std::to_string(k)));
    places.push_back(board->child("n" + std::to_string(k)));
    studs.push_back(board->find("n" + std::to_string(k) + ".ss"));
    ASSERT_TRUE(pieces.back() && places.back() && studs.back()) << k;
  }
  // The pieces start on the places, one on each, and not all of them on their own.
  std::set<std::pair<double, double>> free;
  for (rt::Node* p : places) free.insert({p->x(), p->y()});
  int home = 0;
  for (int k = 0; k < 12; ++k) {
    auto at = std::pair{pieces[k]->x(), pieces[k]->y()};
    EXPECT_EQ(free.erase(at), 1u) << "m" << k + 1 << " does not start on a free place";
    home += at == std::pair{places[k]->x(), places[k]->y()};
  }
  EXPECT_LT(home, 12) << "the picture starts in order";
  // Laid home, each piece covers its own stud whole and no other stud at all.
  for (int k = 0; k < 12; ++k) {
    pieces[k]->setPosition(places[k]->x(), places[k]->y());
    rt::Rect piece = pieces[k]->stageBounds();
    for (int j = 0; j < 12; ++j) {
      rt::Rect stud = studs[j]->stageBounds();
      if (j == k) {
        EXPECT_TRUE(piece.x <= stud.x && piece.y <= stud.y && piece.right() >= stud.right() && piece.bottom() >= stud.bottom())
            << "m" << k + 1 << " leaves part of its stud uncovered";
      } else {
        EXPECT_FALSE(piece.intersects(stud)) << "m" << k + 1 << " at home reaches the stud of n" << j + 1;
      }
    }
  }
}

TEST_F(PuzzleBoardsArt, WhatThePlayerTapsIsFingerSizedOnScreenAndClearOfTheButtons) {
  // The step-back button of the close-ups and the close button of the windows.
  const rt::Rect stepBack{374, 340, 52, 52}, close{642, 14, 52, 52};
  struct Tap {
    const char* view;
    std::vector<std::pair<const char*, int>> hosts;  // clips sent to a frame first, in order
    std::vector<std::string> paths;
  };
  auto numbered = [](const std::string& prefix, const std::string& base, int n, const std::string& suffix = "") {
    std::vector<std::string> v;
    for (int k = 1; k <= n; ++k) v.push_back(prefix + base + std::to_string(k) + suffix);
    return v;
  };
  std::vector<Tap> taps = {
      {"f27", {{"crWin", 2}}, numbered("crWin.", "a", 3)},
      {"f29", {{"b3Win", 2}}, {"b3Win.codeBox.txt1", "b3Win.codeBox.txt2", "b3Win.codeBox.txt3"}},
      {"f29", {{"b3Win", 2}, {"b3Win.codeBox", 32}}, {"b3Win.codeBox.keyIcon2"}},
      {"f31", {}, numbered("tileHost.tileBoard.", "d", 10)},
      {"f31", {{"tileHost", 2}, {"tileHost.paperBox", 8}}, {"tileHost.paperBox.clrPaper2", "tileHost.paperBox.clrPaper2close"}},
      {"f31", {{"tileHost", 2}, {"tileHost.paperBox", 14}}, {"tileHost.paperBox.clrPaper2open"}},
      {"f33", {}, numbered("pieceChest.stages.clrLock.", "n", 4)},
      {"f33", {{"pieceChest.stages", 2}}, numbered("pieceChest.stages.swapHolder.swapBoard.", "m", 12)},
      {"f33", {{"pieceChest", 2}, {"pieceChest.pieceBox", 10}}, {"pieceChest.pieceBox.piece1", "pieceChest.pieceBox.piece1close"}},
      {"f33", {{"pieceChest", 2}, {"pieceChest.pieceBox", 18}}, {"pieceChest.pieceBox.piece1open"}},
  };
  for (const Tap& t : taps) {
    auto room = roomAt(t.view);
    for (auto [path, frame] : t.hosts) ASSERT_TRUE(clipAt(room.get(), path, frame)) << path;
    for (const std::string& path : t.paths) {
      SCOPED_TRACE(std::string(t.view) + " " + path);
      rt::Node* n = room->find(path);
      ASSERT_TRUE(n);
      rt::Rect b = n->stageBounds();
      EXPECT_GE(b.width, 52);
      EXPECT_GE(b.height, 52);
      EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.right() <= 800 && b.bottom() <= 400) << "off the screen or in the bag";
      EXPECT_FALSE(b.intersects(stepBack)) << "under the step-back button";
      EXPECT_FALSE(b.intersects(close)) << "under the close button";
    }
  }
}

#endif  // ER_ASSET_DIR

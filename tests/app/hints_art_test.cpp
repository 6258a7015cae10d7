// The walkthrough's hints on the shipped art: every step's sentence and move
// fit their fields in the game's font, every spot a step names stands on its
// view and every close-up's way in is a hotspot of its wall, the picture of
// every step is drawn with its spot marked, and the hint and its buttons lie
// in the video's place and beside it, never over the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "assets/loader.h"
#include "core/runtime.h"
#include "online/hint_picture.h"
#include "puzzles/chain.h"
#include "render/font.h"
#include "render/glyph_text.h"
#include "room/room_clip.h"
#include "room/views.h"

#ifdef ER_ASSET_DIR

namespace {

// Holds the rows of `puzzles::chain()` against the art and fonts the game ships. The suite loads
// both once into a static runtime that the tests share: they either read placements straight from
// the symbol definitions or create clips from them and ask for bounds. One test measures the
// texts, one takes each step through `spotOnView`, `wayInto` and `drawHintPicture`, and the last
// lays out the panel with the widest picture the second test lets through. Without `ER_ASSET_DIR`
// none of it is compiled.
constexpr std::string_view kRoom = room::RoomClip::kClass;
const rt::Rect kVideo{75, 15, 650, 450};  // the player's place on the panel

// Shared edges count as inside: the player's place spans x 75 to 725 and y 15 to 465, so a part
// whose bottom is exactly 465 still fits.
bool within(const rt::Rect& a, const rt::Rect& b) {
  return a.left() >= b.left() && a.top() >= b.top() && a.right() <= b.right() && a.bottom() <= b.bottom();
}

class HintsArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts_ = new rt::Fonts(std::filesystem::path(ER_SOURCE_DIR) / "assets/fonts");
    runtime_ = new rt::Runtime();
    runtime_->setTextFactory(rt::makeTextFactory(*fonts_));
    rt::loadAssets(runtime_->library(), ER_ASSET_DIR, 1);
  }
  static void TearDownTestSuite() {
    // The runtime goes before the fonts, because the text factory installed in it was made from
    // them.
    delete runtime_;
    delete fonts_;
    runtime_ = nullptr;
    fonts_ = nullptr;
  }
  // Finds a placement by instance name in a class's definition, whatever frames it is on; the
  // first in layer order wins. The pointer leads into the runtime's library, so it must not
  // outlive the suite. Null means that the class or the name is not there.
  static const rt::Placement* placed(std::string_view cls, std::string_view name) {
    const rt::SymbolDef* def = runtime_->library().symbol(cls);
    if (!def) return nullptr;
    for (const rt::Layer& l : def->layers)
      for (const rt::Placement& p : l.placements)
        if (p.instanceName == name) return &p;
    return nullptr;
  }
  static rt::Fonts* fonts_;
  static rt::Runtime* runtime_;
};
rt::Fonts* HintsArt::fonts_ = nullptr;
rt::Runtime* HintsArt::runtime_ = nullptr;

TEST_F(HintsArt, EveryHintAndEveryMoveFitsItsFieldInTheGamesFont) {
  for (const char* field : {"hintTxt", "moveTxt"}) {
    const rt::Placement* p = placed("WalkthroughHint", field);
    ASSERT_TRUE(p && p->kind == rt::Placement::Kind::Text) << field;
    EXPECT_GE(p->text.size, 18) << field << " reads at a glance";
    for (const puzzles::ChainStep& step : puzzles::chain()) {
      // A copy of the field's own spec with only the text replaced, so the measurement uses the
      // font, size and width that the art gives the field.
      rt::TextSpec spec = p->text;
      spec.text = std::string(std::string_view(field) == "hintTxt" ? step.hint : step.move);
      rt::GlyphText text(spec, *fonts_);
      EXPECT_LE(text.layout().width, p->text.width) << "row " << step.row << ": \"" << spec.text << "\" is wider than " << field;
    }
  }
}

TEST_F(HintsArt, EveryStepsSpotStandsOnItsViewAndItsPictureIsDrawnWithItMarked) {
  // The size of one view in a hint picture: the 800 x 480 stage, scaled down.
  const double w = 800 * online::kHintViewScale, h = 480 * online::kHintViewScale;
  for (const puzzles::ChainStep& step : puzzles::chain()) {
    SCOPED_TRACE("row " + std::to_string(step.row) + " on \"" + std::string(step.view) + "\": " + std::string(step.spot));
    std::optional<rt::Rect> spot = online::spotOnView(*runtime_, kRoom, step);
    ASSERT_TRUE(spot) << "the spot is not on its view";
    // A spot may be written as a name, "@" and a frame number. For "lamp@3", `at` is 4, the name
    // is "lamp" and the number 3, so the clip of that name must have at least 3 frames.
    if (size_t at = step.spot.find('@'); at != std::string_view::npos) {
      auto art = runtime_->create(kRoom);
      art->gotoAndStopSilently(*art->symbol().frameOfLabel(step.view));
      rt::Node* host = art->find(step.spot.substr(0, at));
      ASSERT_TRUE(host && host->asClip());
      EXPECT_LE(std::stoi(std::string(step.spot.substr(at + 1))), host->asClip()->totalFrames()) << "a frame it has";
    }
    // A step without a named spot must still get a rectangle above, but that one may be empty;
    // only a named spot has to have an area.
    if (!step.spot.empty()) {
      EXPECT_FALSE(spot->isEmpty());
      // The view is 480 high and the bag takes the part below 400. Touching the upper part is
      // enough; the spot need not lie wholly in it.
      EXPECT_TRUE(spot->intersects({0, 0, 800, 400})) << "it shows above the bag";
    }
    const room::View* view = room::viewOfLabel(step.view);
    ASSERT_TRUE(view);
    std::optional<online::WayIn> way = online::wayInto(step.view);
    // Checked both ways: a close-up without a way in fails, and so does a wall that has one.
    EXPECT_EQ(way.has_value(), view->kind == room::ViewKind::CloseUp) << "a close-up is reached from its wall";
    if (way) {
      auto wall = runtime_->create(kRoom);
      wall->gotoAndStopSilently(*wall->symbol().frameOfLabel(way->wall));
      EXPECT_TRUE(wall->find(way->hotspot)) << way->hotspot << " on " << way->wall;
    }

    std::optional<online::HintPicture> pic = online::drawHintPicture(*runtime_, kRoom, step);
    ASSERT_TRUE(pic);
    EXPECT_DOUBLE_EQ(pic->height, h);
    // With a way in, the picture holds two views side by side and a gap of less than 40 between
    // them; otherwise it is a single view, give or take one unit.
    EXPECT_GT(pic->width, way ? 2 * w : w - 1);
    EXPECT_LT(pic->width, way ? 2 * w + 40 : w + 1);
    EXPECT_EQ(pic->pixels.width, static_cast<int>(std::lround(pic->width * online::kHintPixelsPerUnit)));
    // Four bytes to a pixel. This one is an assertion because the loop below reads the buffer in
    // steps of four.
    ASSERT_EQ(pic->pixels.rgba.size(), static_cast<size_t>(pic->pixels.width) * pic->pixels.height * 4);
    // Drawn (many colours, not a blank), with the brass frame of a mark on it.
    std::set<uint32_t> colours;
    size_t brass = 0;
    for (size_t i = 0; i + 3 < pic->pixels.rgba.size(); i += 4) {
      const uint8_t* px = &pic->pixels.rgba[i];
      // Packs red, green and blue and leaves alpha out. The brass is counted only on an exact
      // match, red 0xF3, green 0xCF and blue 0x6B, so blended edge pixels add nothing to the
      // count.
      const uint32_t c = (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
      colours.insert(c);
      if (c == 0xF3CF6B) ++brass;
    }
    EXPECT_GT(colours.size(), 200u) << "the view is drawn";
    // A wall view whose step names no spot has nothing to mark, so no brass is asked of it.
    if (way || !step.spot.empty()) {
      EXPECT_GT(brass, 200u) << "the spot is marked";
    }
  }
}

TEST_F(HintsArt, TheHintStandsInThePlayersPlaceAndItsButtonsBesideIt) {
  auto panel = runtime_->create("WalkthroughPanel");
  rt::Node* hint = panel->find("whint");
  ASSERT_TRUE(hint);
  for (const char* part : {"hintTxt", "moveTxt", "moveBtn", "hintPic"}) {
    rt::Node* n = hint->find(part);
    ASSERT_TRUE(n) << part;
    rt::Rect b = n->stageBounds();
    EXPECT_TRUE(within(b, kVideo)) << part << " lies in the video's place";
  }
  // The widest picture, hung from its holder's top middle, stays in the video's
  // place and above the sentence.
  const double w = 2 * 800 * online::kHintViewScale + 40, h = 480 * online::kHintViewScale;
  // The holder's origin in stage coordinates. The picture is centred on it, half its width to each
  // side, and hangs down from it. The width of two views plus 40 is the upper bound that the test
  // of the pictures enforces, so the two must change together.
  rt::Point top = hint->find("hintPic")->localToGlobal({0, 0});
  rt::Rect picture{top.x - w / 2, top.y, w, h};
  EXPECT_TRUE(within(picture, kVideo));
  EXPECT_LE(picture.bottom(), hint->find("hintTxt")->stageBounds().top());
  EXPECT_FALSE(hint->find("moveBtn")->stageBounds().intersects(picture));
  rt::Rect close = panel->find("wclsBtn")->stageBounds();
  for (const char* b : {"whintBtn", "wvideoBtn"}) {
    rt::Node* n = panel->find(b);
    ASSERT_TRUE(n) << b;
    rt::Rect r = n->stageBounds();
    EXPECT_FALSE(r.intersects(kVideo)) << b << " is over the player";
    EXPECT_FALSE(r.intersects(close)) << b << " is over the close button";
    // The smaller side decides: a button of 60 x 40 fails on its 40.
    EXPECT_GE(std::min(r.width, r.height), 44) << b << " is fingertip-sized";
    EXPECT_TRUE(within(r, {0, 0, 800, 480})) << b << " is on the screen";
  }
}

}  // namespace

#endif  // ER_ASSET_DIR

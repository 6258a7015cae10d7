// The hint's picture drawn while a page of its art has not arrived (the
// browser brings the pages in the background): the page is asked for and
// named as missing, and the picture drawn again once it is in shows it.
#include <gtest/gtest.h>

#include <memory>

#include "core/runtime.h"
#include "online/hint_picture.h"
#include "puzzles/chain.h"
#include "room/views.h"

namespace {

// A page that has not been delivered: asked for, its pixels come only later.
struct LatePage : rt::Texture::Source {
  bool asked = false;
  bool fetch(rt::Texture&) override {
    asked = true;
    return false;
  }
  bool wait(rt::Texture& t) override { return fetch(t); }
  bool reloadable() const override { return false; }
};

}  // namespace

TEST(HintPicture, ArtNotYetAtHandIsAskedForNamedAndDrawnOnceItIsIn) {
  rt::Runtime rt;
  rt::Texture& page = rt.library().addTexture();
  page.id = rt::Texture::nextId();
  page.width = page.height = 4;
  auto late = std::make_shared<LatePage>();
  page.source = late;
  rt::Graphic bowl;
  bowl.name = "bowl";
  bowl.bounds = {0, 0, 800, 480};
  bowl.texture = &page;
  bowl.srcW = bowl.srcH = 4;
  rt.library().addGraphic(bowl);
  // A room whose close-up of the first step is that one picture.
  const puzzles::ChainStep& step = puzzles::chain().front();
  rt::SymbolBuilder room("Room");
  room.frames(45);
  for (size_t i = 0; i < room::views().size(); ++i) room.label(std::string(room::views()[i].label), static_cast<int>(i) + 2);
  const int at = room::frameOfView(step.view);
  room.layer("view").graphic("bowl", at, at);
  rt.library().addSymbol(room.build());

  std::optional<online::HintPicture> pic = online::drawHintPicture(rt, "Room", step);
  ASSERT_TRUE(pic);
  EXPECT_TRUE(late->asked);
  EXPECT_EQ(pic->missing, (std::vector<const rt::Texture*>{&page}));
  // The middle of the close-up, right of the wall it is reached from.
  const double w = 800 * online::kHintViewScale, h = 480 * online::kHintViewScale;
  const int x = static_cast<int>((pic->width - w / 2) * online::kHintPixelsPerUnit);
  const int y = static_cast<int>(h / 2 * online::kHintPixelsPerUnit);
  auto red = [&] { return pic->pixels.rgba[(static_cast<size_t>(y) * pic->pixels.width + x) * 4]; };
  EXPECT_LT(red(), 40) << "nothing of the page yet";

  page.rgba.assign(4 * 4 * 4, 255);  // delivered: white
  pic = online::drawHintPicture(rt, "Room", step);
  ASSERT_TRUE(pic);
  EXPECT_TRUE(pic->missing.empty());
  EXPECT_EQ(red(), 255);
}

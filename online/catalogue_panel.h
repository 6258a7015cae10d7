#pragma once
// xxxxxxxxxxxx4_221: the more-games panel `moreMc` of the room. A category
// tap fills it: the feed over HTTP, ten games of the category picked at
// random, their pictures loaded one after another into the frames `refMc1` to
// `refMc10` with their names below; a tap on a picture opens the game's store
// page and the click counter. Closing empties it.
//
// Settled here beyond the catalogue's first form:
// - a category of fewer than ten games hides the frames it has no game for;
// - a feed or picture that arrives after the panel was emptied or filled anew
//   is dropped (its request is cancelled);
// - a feed that cannot be loaded, or a category without games, stops the
//   loading indicator and says so in one line (`msgTxt`);
// - a picture that cannot be loaded hides its frame, and the next one loads;
// - a record whose picture or store address is not http or https is left out.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/behaviour.h"
#include "feed.h"
#include "room/catalogue_panel.h"
#include "services/http.h"
#include "services/picture.h"

namespace online {

class CataloguePanel : public rt::Behaviour, public room::CataloguePanel {
 public:
  static constexpr std::string_view kClass = "xxxxxxxxxxxx4_221";
  static constexpr int kFrames = 10;
  static constexpr size_t kFeedMaxBytes = 512u << 10;
  // The picture's opening in each frame, from the frame's origin.
  static constexpr double kPictureSide = 100;
  static rt::PictureLimits pictureLimits() { return {1u << 20, 1024, 1024 * 1024}; }

  enum class Status { Empty, Loading, Shown, Failed, NoGames };

  void attached() override;

  // --- room::CataloguePanel ---
  void Main() override;
  void remove() override;

  // --- steps, public for the tests that drive them ---
  void startApp(const rt::HttpResult& feed);
  void getRandomNum();
  void Limages();
  void FloadIntroImage();
  void FimageLoaded(rt::DecodedPicture picture);
  void FimageFailed();
  void selectImage(int k);
  void sendMyScore(const std::string& gameId);

  Status status() const { return status_; }
  static const char* name(Status s);
  // The picks in display order, and how many pictures have come in so far.
  const std::vector<GameRecord>& picks() const { return rand_; }
  int loaded() const { return loadedCount_; }
  const std::vector<GameRecord>& records() const { return records_; }

 private:
  void setUp();
  void clearPanel();
  void cancelPending();
  void fail(const std::string& message);
  void pictureDone();
  std::string category() const;
  // Runs only while the fill of `generation` is the current one.
  template <class F>
  auto current(F fn);

  std::vector<GameRecord> records_;  // the chosen category's games, in document order
  std::vector<GameRecord> temp_;     // the working copy the picks are taken from
  std::vector<GameRecord> rand_;     // the picks, frames 1 to N
  std::vector<rt::Node*> tempLoaders;  // the holder in each frame
  std::vector<rt::Node*> nameArray;    // the name labels shown
  int FimgInd = 1;
  int loadedCount_ = 0;
  Status status_ = Status::Empty;
  uint64_t generation_ = 0;
  rt::RequestId feedRequest_ = 0, pictureRequest_ = 0;
  rt::PictureId pictureDecode_ = 0;
  uint64_t delay_ = 0;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace online

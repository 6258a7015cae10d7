#pragma once
// The rating prompt as our own platform component: its launch count, the
// first launch's day, the day of the last "later", the player's "never" or
// "rated" and whether it asks by itself, kept in a small store across
// launches; and its dialog, drawn over everything on the stage with the
// texts it was created with and three buttons. The dialog is modal: a scrim
// over the whole stage takes the touches meant for the game below.

#include <functional>
#include <memory>
#include <string>

#include "core/runtime.h"
#include "services/rating_prompt.h"

namespace rt {

// Where the prompt keeps what it knows between launches: one short text.
class RatingStore {
 public:
  virtual ~RatingStore() = default;
  virtual std::string load() = 0;  // "" when nothing was kept
  virtual void save(const std::string& text) = 0;
};

// Kept in memory only: every launch starts afresh (the runner's default).
class MemoryRatingStore final : public RatingStore {
 public:
  std::string load() override { return text_; }
  void save(const std::string& text) override { text_ = text; }

 private:
  std::string text_;
};

// Kept in a file, written whole through a temporary file beside it, so a
// crash mid-write leaves the old one. A file that cannot be read or is damaged
// counts as nothing kept.
class FileRatingStore final : public RatingStore {
 public:
  explicit FileRatingStore(std::string path) : path_(std::move(path)) {}
  std::string load() override;
  void save(const std::string& text) override;

 private:
  std::string path_;
};

class RatingPrompt final : public RatingPromptService {
 public:
  // `today` gives the day number now (days since 1970); the wall clock by default.
  RatingPrompt(Runtime& runtime, std::unique_ptr<RatingStore> store, std::function<int64_t()> today = {});
  ~RatingPrompt() override;

  void create(const RatingPromptConfig& config, std::function<void(RatingOutcome)> outcome) override;
  void launchHook() override;
  void showRatingsPageNow() override;
  void setAutoPrompt(bool on) override;
  bool created() const override { return created_; }
  bool showing() const override { return dialog_ != nullptr; }

  // What it keeps, for tests and the state file.
  int launches() const { return launches_; }
  std::string choice() const { return choice_; }  // "", "never" or "rated"
  bool autoPrompt() const { return autoPrompt_; }
  // The dialog's node on the stage while it shows ("ratingPrompt"), with the
  // buttons "rate", "later" and "never".
  Node* dialog() const { return dialog_.get(); }

 private:
  void load();
  void save();
  void show();
  void layOut();
  void choose(RatingOutcome what);
  void hide();

  Runtime& rt_;
  std::unique_ptr<RatingStore> store_;
  std::function<int64_t()> today_;
  RatingPromptConfig config_;
  std::function<void(RatingOutcome)> outcome_;
  bool created_ = false;
  bool shownThisLaunch_ = false;
  int launches_ = 0;
  int64_t firstDay_ = -1, laterDay_ = -1;
  std::string choice_;
  bool autoPrompt_ = true;
  std::shared_ptr<Node> dialog_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt

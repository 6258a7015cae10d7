#pragma once
// A prompt that asks the player to rate the app: a dialog with three choices
// that shows itself at a launch hook once its conditions hold. It keeps its
// own launch count and the player's "never" or "rated" across launches.

#include <functional>
#include <string>

namespace rt {

struct RatingPromptConfig {
  std::string appId;  // "" for this app
  std::string title, message;
  std::string rateLabel, laterLabel, neverLabel;
  // The conditions: launches before it first asks (this one counted), days
  // after the first launch before it asks, days after "later" before it asks again.
  int launchesUntilPrompt = 2, daysUntilPrompt = 0, daysBeforeReminding = 0;
  std::string ratingsPageUrl;  // the app's ratings page in the store (http or https)
};

enum class RatingOutcome { DidRate, DeclinedToRate, WillNeverRate, Displayed };

class RatingPromptService {
 public:
  virtual ~RatingPromptService() = default;
  // Sets the prompt up with its texts and conditions, once per launch; this
  // launch is counted. `outcome` hears each choice and each showing.
  virtual void create(const RatingPromptConfig& config, std::function<void(RatingOutcome)> outcome) = 0;
  // The launch hook: the prompt shows itself now if its conditions hold, at
  // most once a launch, never after "never" or "rated", nor with automatic
  // prompting off.
  virtual void launchHook() = 0;
  // Opens the ratings page in the system browser at once, without the dialog.
  virtual void showRatingsPageNow() = 0;
  // Switching it off is kept across launches.
  virtual void setAutoPrompt(bool on) = 0;
  virtual bool created() const = 0;
  virtual bool showing() const = 0;
};

}  // namespace rt

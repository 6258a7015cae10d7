#pragma once
// The headless keyboard: opens nothing, notes when a field took or lost the
// keyboard focus and where it showed, so that tests can check what a phone's
// keyboard would have done. The typing itself comes from the runner's script
// (Runtime::textInput).

#include <functional>
#include <vector>

#include "services/text_input.h"

namespace rt {

class RecordingTextInput final : public TextInputService {
 public:
  struct Note {
    enum class Kind { Show, Update, Hide } kind;
    double at;              // ms on the clock given
    TextInputField field;   // Show and Update
  };
  // `clock` gives the runtime's time in ms; none: every note at 0.
  explicit RecordingTextInput(std::function<double()> clock = {}) : clock_(std::move(clock)) {}

  void show(const TextInputField& field) override { note(Note::Kind::Show, field); }
  void update(const TextInputField& field) override { note(Note::Kind::Update, field); }
  void hide() override { note(Note::Kind::Hide, {}); }

  const std::vector<Note>& notes() const { return notes_; }
  // Whether the keyboard would be open now.
  bool open() const { return !notes_.empty() && notes_.back().kind != Note::Kind::Hide; }

 private:
  void note(Note::Kind kind, const TextInputField& field) { notes_.push_back({kind, clock_ ? clock_() : 0.0, field}); }

  std::function<double()> clock_;
  std::vector<Note> notes_;
};

}  // namespace rt

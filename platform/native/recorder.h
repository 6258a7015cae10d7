#pragma once
// Writes a played game as a headless runner script: the stage size and the
// notes the app gives (settings used) as comments, then every event delivered
// to the runtime with the wait before it, in the runtime's milliseconds.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "user_event.h"

namespace rt {

class Recorder {
 public:
  // Writes the header at once. Notes are single comment lines; anything in
  // them that could end the comment is replaced, so a note can never become a
  // command of the script.
  // `startMs` is the runtime's time when the recording starts.
  Recorder(std::ostream& out, int stageW, int stageH, const std::vector<std::string>& notes, double startMs = 0);

  // The event delivered at `nowMs`; `turned` says whether the runtime ran
  // turns since the last recorded event (so "wait 0" still replays them).
  void record(double nowMs, bool turned, const UserEvent& e);
  // A runner command of the program that played (`state NAME`) at `nowMs`,
  // with the wait before it as for an event; kept to one line.
  void command(double nowMs, bool turned, std::string_view line);
  // Makes what was written safe on disk (call once per loop pass).
  void flush() { out_.flush(); }

 private:
  void waitUntil(double nowMs, bool turned);

  std::ostream& out_;
  double last_ = 0;
};

// A stage coordinate or time as the script holds it: the shortest text that
// reads back as the same double, so replaying sees the very same numbers.
std::string scriptNumber(double v);
// Typed text as one word of a script line: a backslash as "\\", and spaces,
// control characters and '#' as "\xHH" (parseScript reads them back).
std::string scriptText(std::string_view text);

}  // namespace rt

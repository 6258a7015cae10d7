/*
 * Turns timed events into lines of script text. Each event or command first goes through
 * waitUntil, which writes the time passed since the previous one, and then adds its own line. The
 * constructor must be given the same clock that later calls use, since the first wait is measured
 * from its start time.
 */
#include "recorder.h"

#include <charconv>
#include <cmath>

namespace rt {

// The shortest form of a double needs at most 24 characters, so the buffer holds any value.
std::string scriptNumber(double v) {
  if (v == 0) return "0";  // never "-0"
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// "a b#" becomes "a\x20b\x23". Bytes above 0x7F pass unchanged, so UTF-8 letters stay readable;
// the unsigned cast keeps them from comparing as negative and being escaped.
std::string scriptText(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (u <= 0x20 || u == 0x7F || c == '#') {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

Recorder::Recorder(std::ostream& out, int stageW, int stageH, const std::vector<std::string>& notes, double startMs)
    : out_(out), last_(startMs) {
  std::string size = std::to_string(stageW) + "x" + std::to_string(stageH);
  out_ << "# escape-room recording, stage " << size << "; replay it with\n"
       << "#   escape-room --headless --size " << size << " --script THIS_FILE --out DIR\n";
  for (std::string note : notes) {
    for (char& c : note) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) c = ' ';
    }
    out_ << "# " << note << "\n";
  }
  out_.flush();
}

// With the last entry at 100, an event at 116.5 writes "wait 16.5"; one at 100 writes "wait 0" if
// turns ran and nothing otherwise. A clock that went back gives no negative wait, but later waits
// count from the earlier time.
void Recorder::waitUntil(double nowMs, bool turned) {
  double wait = nowMs - last_;
  if (wait > 0 || turned) out_ << "wait " << scriptNumber(std::max(0.0, wait)) << "\n";
  last_ = nowMs;
}

// Control characters, line breaks included, become spaces; backslashes and '#' are not escaped
// here, unlike in scriptText.
void Recorder::command(double nowMs, bool turned, std::string_view line) {
  waitUntil(nowMs, turned);
  std::string one(line);
  for (char& c : one) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  out_ << one << "\n";
}

void Recorder::record(double nowMs, bool turned, const UserEvent& e) {
  waitUntil(nowMs, turned);
  auto point = [&](const char* cmd) { out_ << cmd << ' ' << scriptNumber(e.at.x) << ' ' << scriptNumber(e.at.y) << "\n"; };
  switch (e.kind) {
    case UserEvent::Kind::Down: point("down"); break;
    case UserEvent::Kind::Move: point("move"); break;
    case UserEvent::Kind::Up: point("up"); break;
    case UserEvent::Kind::Back: out_ << "key back\n"; break;
    case UserEvent::Kind::FocusLost: out_ << "focus lost\n"; break;
    case UserEvent::Kind::FocusGained: out_ << "focus gained\n"; break;
    case UserEvent::Kind::Resize: out_ << "resize " << e.w << ' ' << e.h << "\n"; break;
    case UserEvent::Kind::Text: out_ << "text " << scriptText(e.text) << "\n"; break;
    case UserEvent::Kind::Tab: out_ << "key tab\n"; break;
    case UserEvent::Kind::Backspace: out_ << "key backspace\n"; break;
  }
}

}  // namespace rt

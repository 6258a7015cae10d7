/*
 * Holds the room's map as two fixed tables: views in frame order, and hotspots with the condition
 * that keeps each one active. Lookups turn a frame or label into a view and a label back into a
 * frame, with position in the view table as the link. Both tables are built on first use and stay
 * constant, so returned pointers remain valid until the program exits.
 */
#include "views.h"

#include <stdexcept>
#include <string>

namespace room {

const std::vector<View>& views() {
  using K = ViewKind;
  // Order is data here: inserting or moving an entry shifts the frame number of those after it, so
  // the clip's frames must change in step. Close-ups name one of the four walls as their way back;
  // walls and windows leave it empty.
  static const std::vector<View> v = {
      {"main", K::Wall, ""},     {"f1", K::Wall, ""},       {"f2", K::Wall, ""},       {"f3", K::Wall, ""},
      {"f4", K::CloseUp, "main"}, {"f5", K::CloseUp, "f1"}, {"f6", K::CloseUp, "f2"},  {"f7", K::Window, ""},
      {"f8", K::CloseUp, "f3"},  {"f9", K::CloseUp, "main"}, {"f10", K::CloseUp, "f1"}, {"f11", K::CloseUp, "f2"},
      {"f12", K::CloseUp, "f3"}, {"f13", K::CloseUp, "main"}, {"f14", K::CloseUp, "f1"}, {"f15", K::Window, ""},
      {"f16", K::CloseUp, "f2"}, {"f17", K::CloseUp, "f3"}, {"f18", K::Window, ""},      {"f19", K::CloseUp, "main"},
      {"f20", K::Window, ""},    {"f21", K::CloseUp, "f1"}, {"f22", K::CloseUp, "f2"}, {"f23", K::Window, ""},
      {"f24", K::CloseUp, "f2"}, {"f25", K::CloseUp, "f3"}, {"f26", K::CloseUp, "main"}, {"f27", K::Window, ""},
      {"f28", K::CloseUp, "f1"}, {"f29", K::Window, ""},    {"f30", K::CloseUp, "main"}, {"f31", K::CloseUp, "f1"},
      {"f32", K::Window, ""},    {"f33", K::CloseUp, "f2"}, {"f34", K::CloseUp, "f3"}, {"f35", K::CloseUp, "main"},
      {"f36", K::CloseUp, "f1"}, {"f37", K::CloseUp, "f2"}, {"f38", K::CloseUp, "f3"}, {"f39", K::Window, ""},
      {"f40", K::CloseUp, "f2"}, {"f41", K::CloseUp, "f1"}, {"f42", K::CloseUp, "f3"}, {"f43", K::CloseUp, "main"},
  };
  return v;
}

const View* viewOfFrame(int frame) {
  const auto& v = views();
  // With 44 entries the valid frames are 2 to 45: frame 2 is index 0, "main", and frame 45 is
  // index 43, "f43". Anything else, frame 1 included, gives null.
  if (frame < 2 || frame > static_cast<int>(v.size()) + 1) return nullptr;
  return &v[static_cast<size_t>(frame - 2)];
}

// An unknown or empty label gives null, so callers can test for "no view" without an exception,
// unlike frameOfView.
const View* viewOfLabel(std::string_view label) {
  for (const auto& v : views())
    if (v.label == label) return &v;
  return nullptr;
}

// The inverse of viewOfFrame: "f4" is at index 4 and gives frame 6. A misspelt label throws rather
// than sending the clip to a wrong frame.
int frameOfView(std::string_view label) {
  const auto& v = views();
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].label == label) return static_cast<int>(i) + 2;
  throw std::invalid_argument("no view \"" + std::string(label) + "\"");
}

const std::vector<Hotspot>& hotspots() {
  // For close-ups tied to two flags: the hotspot stays active until both are set. With key2_Taken
  // set and hand1_Taken clear, mc2 still opens "f9". The member pointers are captured by value, so
  // the returned test can outlive this call.
  auto notBoth = [](bool MyVar::*a, bool MyVar::*b) {
    return [a, b](const MyVar& s) { return !(s.*a && s.*b); };
  };
  // The single-flag form: active until that flag is set.
  auto notYet = [](bool MyVar::*a) { return [a](const MyVar& s) { return !(s.*a); }; };
  // Names must match the clip's children and leadsTo must be a view label, since a tap passes it
  // to showView. Numbers need not run in order: mc24 belongs to "f1", and there is no mc29.
  static const std::vector<Hotspot> h = {
      {"mc1", "main", "f4", notYet(&MyVar::star1_Taken)},
      {"mc2", "main", "f9", notBoth(&MyVar::key2_Taken, &MyVar::hand1_Taken)},
      {"mc3", "main", "f13", notYet(&MyVar::egg2_Taken)},
      {"mc4", "main", "f19", notYet(&MyVar::box2_Taken)},
      {"mc5", "main", "f26", notYet(&MyVar::card3_Taken)},
      {"mc6", "main", "f30", notYet(&MyVar::clrPaper1_Taken)},
      {"mc7", "main", "f35", notYet(&MyVar::dog1_Taken)},
      {"mc8", "main", "f43", [](const MyVar&) { return true; }},
      {"mc9", "f1", "f5", notYet(&MyVar::star2_Taken)},
      {"mc10", "f1", "f10", notYet(&MyVar::black2_Taken)},
      {"mc11", "f1", "f14", notYet(&MyVar::box1_Taken)},
      {"mc12", "f1", "f21", notBoth(&MyVar::clrPiece2_Taken, &MyVar::eagle2_Taken)},
      {"mc13", "f1", "f31", notYet(&MyVar::clrPaper2_Taken)},
      {"mc14", "f1", "f36", notYet(&MyVar::Check9)},
      {"mc15", "f1", "f41", notYet(&MyVar::piece2_Taken)},
      {"mc24", "f1", "f28", notYet(&MyVar::box3_Taken)},
      {"mc16", "f2", "f6", notYet(&MyVar::clue1_Taken)},
      {"mc17", "f2", "f11", notBoth(&MyVar::clrPiece1_Taken, &MyVar::eagle1_Taken)},
      {"mc18", "f2", "f16", notYet(&MyVar::eye2_Taken)},
      {"mc19", "f2", "f22", notYet(&MyVar::keyIcon1_Taken)},
      {"mc20", "f2", "f24", notBoth(&MyVar::card2_Taken, &MyVar::card1_Taken)},
      {"mc21", "f2", "f33", notYet(&MyVar::piece1_Taken)},
      {"mc22", "f2", "f37", notYet(&MyVar::dog2_Taken)},
      {"mc23", "f2", "f40", notYet(&MyVar::Check10)},
      {"mc25", "f3", "f8", notBoth(&MyVar::key1_Taken, &MyVar::black1_Taken)},
      {"mc26", "f3", "f12", notYet(&MyVar::egg1_Taken)},
      {"mc27", "f3", "f17", notYet(&MyVar::clue2_Taken)},
      {"mc28", "f3", "f25", notYet(&MyVar::card2_Taken)},
      {"mc30", "f3", "f38", notYet(&MyVar::scroll_Taken)},
      {"mc31", "f3", "f42", notYet(&MyVar::keyIcon3_Taken)},
  };
  return h;
}

}  // namespace room

// The more-games feed, as a broken or hostile server sends it. It is parsed
// within its limits (size and depth) or refused, and what the catalogue takes
// from it is safe to use: every picture and store address is http(s), and the
// id sent to the click counter is a number written plainly, nothing that
// could change the counter's address.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/pugi_xml.h"
#include "online/catalogue_panel.h"
#include "online/feed.h"
#include "services/system.h"

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

bool plainNumber(const std::string& s) {
  if (s == "NaN" || s == "Infinity" || s == "-Infinity") return true;
  if (s.empty() || s.size() > 30) return false;
  return s.find_first_not_of("0123456789.e+-") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::XmlResult doc = rt::PugiXml().parse(text, online::CataloguePanel::kFeedMaxBytes, 4);
  if (!doc.ok) return 0;
  for (const char* digit : {"1", "2", "3", "4", "5"}) {
    for (const online::GameRecord& r : online::categoryRecords(doc.root, digit)) {
      if (!rt::isWebAddress(r.icon) || !rt::isWebAddress(r.goole_play_link)) broken("an address that is not http(s)");
      const std::string id = online::counterId(r.id);
      if (!plainNumber(id)) broken("a counter id that is no plain number", id);
    }
  }
  return 0;
}

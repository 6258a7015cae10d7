#pragma once
// XML with pugixml, the same parser in the window, the browser and the
// runner. It never reads a DTD or loads an entity from outside the text.

#include "services/xml.h"

namespace rt {

class PugiXml final : public XmlService {
 public:
  XmlResult parse(std::string_view text, size_t maxBytes, int maxDepth = 16) const override;
};

}  // namespace rt

#pragma once
// XML read into plain elements: each with its name, the text directly inside
// it and its child elements in document order. Documents larger than the
// caller's limit are refused before they are parsed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct XmlElement {
  std::string name;
  // The text and CDATA directly inside the element, joined, without the
  // whitespace around it ("<a> x </a>" is "x").
  std::string text;
  std::vector<XmlElement> children;

  // The first child of that name, or null.
  const XmlElement* child(std::string_view childName) const {
    for (const auto& c : children)
      if (c.name == childName) return &c;
    return nullptr;
  }
  // The text of the first child of that name; "" when there is none.
  std::string childText(std::string_view childName) const {
    const XmlElement* c = child(childName);
    return c ? c->text : std::string();
  }
};

struct XmlResult {
  bool ok = false;
  XmlElement root;    // the document element
  std::string error;  // why not, when not ok
};

class XmlService {
 public:
  virtual ~XmlService() = default;
  // Parses a whole document. Fails for a text over `maxBytes` (without
  // reading it), malformed XML or a document without an element. Elements
  // nested deeper than `maxDepth` below the root are left out.
  virtual XmlResult parse(std::string_view text, size_t maxBytes, int maxDepth = 16) const = 0;
};

}  // namespace rt

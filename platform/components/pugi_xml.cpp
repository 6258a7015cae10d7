/*
 * Turns XML text into a tree of XmlElement values. parse checks the size, lets pugixml build its
 * document, then has copy walk it from the root element down, since that document is gone once
 * parse returns. ok is set only after the copy, and each early return leaves an error text
 * instead.
 */
#include "pugi_xml.h"

#include <pugixml.hpp>

namespace rt {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(std::string s) {
  size_t a = 0, b = s.size();
  while (a < b && isSpace(s[a])) ++a;
  while (b > a && isSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Copies the element and, `depth` levels down, its children.
void copy(const pugi::xml_node& from, XmlElement& to, int depth) {
  to.name = from.name();
  std::string text;
  for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling()) {
    switch (c.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata: text += c.value(); break;
      case pugi::node_element:
        // Elements below the limit are dropped without an error: with a depth of 1 the root keeps
        // its children but not its grandchildren.
        if (depth > 0) {
          to.children.emplace_back();
          copy(c, to.children.back(), depth - 1);
        }
        break;
      default: break;
    }
  }
  // Pieces split by child elements are joined first and trimmed once, so " a" and " c " around a
  // child give "a c".
  to.text = trimmed(std::move(text));
}

}  // namespace

XmlResult PugiXml::parse(std::string_view text, size_t maxBytes, int maxDepth) const {
  XmlResult r;
  if (text.size() > maxBytes) {
    r.error = "a document of " + std::to_string(text.size()) + " bytes is over the limit of " + std::to_string(maxBytes);
    return r;
  }
  pugi::xml_document doc;
  // The defaults less the document type: nothing is declared, nothing expanded
  // but the five predefined entities and character references.
  unsigned options = pugi::parse_default & ~pugi::parse_doctype;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    r.error = std::string("malformed XML at byte ") + std::to_string(parsed.offset) + ": " + parsed.description();
    return r;
  }
  pugi::xml_node root = doc.document_element();
  if (!root) {
    r.error = "the document has no element";
    return r;
  }
  copy(root, r.root, maxDepth < 0 ? 0 : maxDepth);
  r.ok = true;
  return r;
}

}  // namespace rt

#include "node_path.h"

#include <string>
#include <vector>

namespace rt {

namespace {

std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t dot = path.find('.');
    parts.push_back(path.substr(0, dot));
    if (dot == std::string_view::npos) break;
    path = path.substr(dot + 1);
  }
  return parts;
}

// Matches parts[i..] against the children of `n`.
Node* match(Node& n, const std::vector<std::string_view>& parts, size_t i) {
  if (i == parts.size()) return &n;
  std::string_view part = parts[i];
  if (part == "**") {
    if (Node* hit = match(n, parts, i + 1)) return hit;  // no level
    for (const auto& c : n.children())
      if (c->visible())
        if (Node* hit = match(*c, parts, i)) return hit;
    return nullptr;
  }
  for (const auto& c : n.children()) {
    if (!c->visible()) continue;
    if (part == "*" || c->name() == part)
      if (Node* hit = match(*c, parts, i + 1)) return hit;
  }
  return nullptr;
}

void collect(const Node& n, const Matrix& m, Rect& out) {
  if (!n.visible()) return;
  if (const Content* c = n.content()) out = out.united(m.transformRect(c->bounds()));
  for (const auto& k : n.children()) collect(*k, m * k->localMatrix(), out);
}

}  // namespace

Node* findByPath(Node& base, std::string_view path) {
  auto parts = split(path);
  if (parts.empty()) return nullptr;
  for (std::string_view p : parts)
    if (p.empty()) return nullptr;
  return match(base, parts, 0);
}

std::string nodePath(const Node& n, const Node& base) {
  std::vector<const Node*> chain;
  const Node* at = &n;
  for (; at && at != &base; at = at->parent()) chain.push_back(at);
  if (!at || chain.empty()) return {};
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '.';
    out += (*it)->name().empty() ? std::string("*") : (*it)->name();
  }
  return out;
}

Rect visibleStageBounds(const Node& n) {
  Rect r;
  collect(n, n.concatenatedMatrix(), r);
  return r;
}

}  // namespace rt

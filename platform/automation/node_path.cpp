#include "node_path.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rt {

namespace {

// Every level, the empty ones too: "gameAll." is two levels, the second empty.
std::vector<std::string_view> split(std::string_view path) {
  std::vector<std::string_view> parts;
  for (size_t from = 0;;) {
    const size_t dot = path.find('.', from);
    parts.push_back(path.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
    if (dot == std::string_view::npos) break;
    from = dot + 1;
  }
  return parts;
}

// The positions of the pattern reached by a path of names: bit i set when the
// names so far match parts[0..i). A run of levels (`**`) also lets the next
// position be reached without a level of its own.
using Reached = std::vector<bool>;

void close(Reached& r, const std::vector<std::string_view>& parts) {
  for (size_t i = 0; i < parts.size(); ++i)
    if (r[i] && parts[i] == "**") r[i + 1] = true;
}

// Where one more level, named `name`, takes the pattern from `at`.
Reached step(const Reached& at, const std::vector<std::string_view>& parts, std::string_view name) {
  Reached next(at.size(), false);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!at[i]) continue;
    if (parts[i] == "**") next[i] = true;                          // the run goes on
    else if (parts[i] == "*" || parts[i] == name) next[i + 1] = true;
  }
  close(next, parts);
  return next;
}

void collect(const Node& n, const Matrix& m, Rect& out) {
  if (!n.visible()) return;
  if (const Content* c = n.content()) out = out.united(m.transformRect(c->bounds()));
  for (const auto& k : n.children()) collect(*k, m * k->localMatrix(), out);
}

}  // namespace

// Walks the shown tree once, in depth order, carrying for each node the
// positions of the pattern its path reaches: time in nodes times levels, and no
// recursion, whatever the pattern (a long run of `**` included).
Node* findByPath(Node& base, std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::string_view p : split(path)) {
    if (p.empty()) return nullptr;
    if (p == "**" && !parts.empty() && parts.back() == "**") continue;  // two runs are one
    parts.push_back(p);
  }
  if (parts.empty()) return nullptr;
  Reached start(parts.size() + 1, false);
  start[0] = true;
  close(start, parts);
  std::vector<std::pair<Node*, Reached>> todo;
  auto pushChildren = [&](Node& n, const Reached& at) {
    const auto& kids = n.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (!(*it)->visible()) continue;
      Reached next = step(at, parts, (*it)->name());
      if (std::find(next.begin(), next.end(), true) != next.end()) todo.emplace_back(it->get(), std::move(next));
    }
  };
  pushChildren(base, start);
  while (!todo.empty()) {
    auto [n, at] = std::move(todo.back());
    todo.pop_back();
    if (at.back()) return n;
    pushChildren(*n, at);
  }
  return nullptr;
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

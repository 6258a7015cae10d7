/*
 * Reads the bounds of an SVG picture from the viewBox of its root element and refuses files that
 * could not be rasterized to fill those bounds. The checks run from the outside in: readable file,
 * well-formed XML, an svg root, four numbers, a positive area, and finally matching proportions.
 * The small parsers report bad input by returning nothing, while readViewBox turns that into an
 * error naming the file, or into a skipped check for a width or height.
 */
#include "svg_info.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "pack_error.h"

namespace pack {
namespace {

std::string lineAndColumn(const std::filesystem::path& file, ptrdiff_t offset) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int line = 1, column = 1;
  for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text.size()); ++i) {
    if (text[static_cast<size_t>(i)] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// An empty result means the text held no numbers, while nothing at all means it was malformed.
// Runs of separators count as one, so "0, 0 10 20" gives four numbers.
std::optional<std::vector<double>> parseNumbers(std::string_view s) {
  std::vector<double> out;
  size_t i = 0;
  while (true) {
    while (i < s.size() && isSeparator(s[i])) ++i;
    if (i == s.size()) break;
    double v = 0;
    auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", which could not serve as bounds.
    if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    out.push_back(v);
    i = static_cast<size_t>(end - s.data());
    // A number must end at a separator or at the end of the text, so "20px" is refused rather than
    // read as 20.
    if (i < s.size() && !isSeparator(s[i])) return std::nullopt;
  }
  return out;
}

// A width or height attribute in CSS pixels; nothing when absent or relative
// (a percentage or font-relative length leaves the viewBox in charge).
std::optional<double> absoluteLength(const pugi::xml_attribute& attr) {
  if (!attr) return std::nullopt;
  std::string_view s = attr.value();
  while (!s.empty() && isSeparator(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSeparator(s.back())) s.remove_suffix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc()) return std::nullopt;
  // Whatever follows the number is the unit: "2em" leaves "em", which is not in the table, and the
  // length counts as relative.
  std::string_view unit(end, static_cast<size_t>(s.data() + s.size() - end));
  // Factors to CSS pixels, with 96 to the inch: 72pt, 25.4mm and 1in all come to 96.
  static constexpr std::pair<std::string_view, double> kUnits[] = {
      {"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}};
  for (const auto& [name, factor] : kUnits)
    if (unit == name) return v * factor;
  return std::nullopt;
}

}  // namespace

ViewBox readViewBox(const std::filesystem::path& svg) {
  const std::string name = svg.string();
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_file(svg.c_str());
  // Told apart from parse errors because an unreadable file has no line or column to report.
  if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error)
    throw PackError(name + ": cannot read the file");
  if (!result)
    throw PackError(name + ": not well-formed XML at " + lineAndColumn(svg, result.offset) + ": " +
                    result.description());

  pugi::xml_node root = doc.document_element();
  std::string_view rootName = root.name();
  // Drops a namespace prefix, so a root written as "svg:svg" is accepted too.
  if (auto colon = rootName.find(':'); colon != std::string_view::npos) rootName = rootName.substr(colon + 1);
  if (rootName != "svg") throw PackError(name + ": the root element is <" + std::string(root.name()) + ">, not <svg>");

  pugi::xml_attribute vb = root.attribute("viewBox");
  if (!vb) throw PackError(name + ": the <svg> element has no viewBox (it gives the picture's bounds)");
  auto numbers = parseNumbers(vb.value());
  if (!numbers || numbers->size() != 4)
    throw PackError(name + ": viewBox \"" + vb.value() + "\" is not four numbers (x y width height)");
  ViewBox box{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
  // Only the size has to be positive. The x and y of the origin may be negative.
  if (box.width <= 0 || box.height <= 0)
    throw PackError(name + ": viewBox \"" + vb.value() + "\" has no area");

  // The rasterizer is told the exact pixel size; a width/height pair of other
  // proportions would letterbox the viewBox inside it instead of filling it.
  auto w = absoluteLength(root.attribute("width"));
  auto h = absoluteLength(root.attribute("height"));
  // With just one absolute length there are no proportions to compare, so the check is skipped.
  if (w && h) {
    if (*w <= 0 || *h <= 0) throw PackError(name + ": the <svg> element's width or height is not positive");
    double ratio = (*w / *h) / (box.width / box.height);
    // Allows half a percent for rounded attributes. For a 100 x 50 viewBox, 200 x 100 gives a
    // ratio of 1 and passes, while 101 x 50 gives 1.01 and is refused.
    if (std::abs(ratio - 1) > 0.005)
      throw PackError(name + ": width and height (" + root.attribute("width").value() + " x " +
                      root.attribute("height").value() + ") do not have the proportions of the viewBox \"" +
                      vb.value() + "\"");
  }
  return box;
}

}  // namespace pack

#include "packer.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <atomic>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/mask_runs.h"
#include "assets/page_check.h"
#include "hit_mask.h"
#include "image.h"
#include "pack_error.h"
#include "rasterizer.h"
#include "shelf_packer.h"
#include "svg_info.h"

namespace fs = std::filesystem;

namespace pack {
namespace {

constexpr int kScales[] = {1, 2};
constexpr const char* kMasksFile = "masks.bin";

// Filled in two stages: readPictures sets the name, path, box and pixel sizes, and rasterizeAll
// later adds the images and the mask.
struct Picture {
  std::string name;  // path under art/ without .svg
  fs::path svg;
  ViewBox box;
  Size pixels[2];  // per scale
  Image images[2];
  HitMask mask;
};

// A folder next to the output that disappears with this object unless committed.
class Staging {
 public:
  explicit Staging(const fs::path& outDir) {
    // mkdtemp replaces the X characters in this buffer with the name it picked, so it needs a
    // writable string. Working inside the output folder keeps the files on one filesystem, which
    // the renames in commit rely on.
    std::string tmpl = (outDir / ".er-pack-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw PackError(outDir.string() + ": cannot create a working folder in it");
    path_ = tmpl;
  }
  ~Staging() {
    // The error code overload keeps a failed cleanup from throwing out of a destructor, which
    // would end the program if another exception were already in flight.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// One component with a leading dot hides the file, so "ui/.drafts/a.svg" is skipped as well as
// "ui/.a.svg".
bool hidden(const fs::path& rel) {
  for (const auto& part : rel)
    if (!part.empty() && part.string().front() == '.') return true;
  return false;
}

// Regular files under `dir` with the extension, sorted by their path under it.
std::vector<fs::path> filesUnder(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  // An error while listing sets ec, which stops the loop and is then reported below, so a partial
  // list is not returned.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    fs::path rel = it->path().lexically_relative(dir);
    if (it->path().extension() == ext && !hidden(rel)) out.push_back(rel);
  }
  if (ec) throw PackError(dir.string() + ": cannot list the folder: " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of pictures, and with it the layout
  // and the index, for the same input.
  std::sort(out.begin(), out.end());
  return out;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PackError(file.string() + ": cannot read the file");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

nlohmann::json parseJson(const fs::path& file) {
  try {
    return nlohmann::json::parse(readFile(file));
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The library's message begins with a bracketed exception id. Everything up to the first "] "
    // is dropped, leaving the position and the reason.
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    throw PackError(file.string() + ": malformed JSON: " + what);
  }
}

// What of a symbol's timeline the page order needs: its pictures and clips
// and the frames they stand on.
struct TimelineItem {
  std::string graphic, clip, name;
  // An item without a usable "frames" value keeps these defaults and so stands on every frame from
  // 1 on.
  int first = 1, last = INT_MAX;
};
struct Timeline {
  std::map<std::string, int> labels;
  std::vector<TimelineItem> items;  // by first frame, layers bottom up
};

std::map<std::string, Timeline> readTimelines(const std::vector<nlohmann::json>& symbols) {
  std::map<std::string, Timeline> out;
  for (const nlohmann::json& j : symbols) {
    auto cls = j.find("class");
    if (cls == j.end() || !cls->is_string()) continue;  // the loader names the fault
    Timeline t;
    if (auto l = j.find("labels"); l != j.end() && l->is_object())
      for (const auto& [name, frame] : l->items())
        if (frame.is_number_integer()) t.labels[name] = frame.get<int>();
    if (auto layers = j.find("layers"); layers != j.end() && layers->is_array())
      for (const nlohmann::json& layer : *layers) {
        auto items = layer.is_object() ? layer.find("items") : layer.end();
        if (!layer.is_object() || items == layer.end() || !items->is_array()) continue;
        for (const nlohmann::json& it : *items) {
          if (!it.is_object()) continue;
          TimelineItem ti;
          if (auto g = it.find("graphic"); g != it.end() && g->is_string()) ti.graphic = g->get<std::string>();
          if (auto c = it.find("clip"); c != it.end() && c->is_string()) ti.clip = c->get<std::string>();
          if (auto n = it.find("name"); n != it.end() && n->is_string()) ti.name = n->get<std::string>();
          if (ti.graphic.empty() && ti.clip.empty()) continue;
          if (auto f = it.find("frames"); f != it.end()) {
            if (f->is_number_integer()) ti.first = ti.last = f->get<int>();
            if (f->is_array() && f->size() == 2 && (*f)[0].is_number_integer() && (*f)[1].is_number_integer()) {
              ti.first = (*f)[0].get<int>();
              ti.last = (*f)[1].get<int>();
            }
          }
          t.items.push_back(std::move(ti));
        }
      }
    std::stable_sort(t.items.begin(), t.items.end(),
                     [](const TimelineItem& a, const TimelineItem& b) { return a.first < b.first; });
    out[cls->get<std::string>()] = std::move(t);
  }
  return out;
}

// Every picture a clip of `cls` can show, in the order its timeline comes to
// them (a clip's own pictures where it stands), each once.
void walkWhole(const std::map<std::string, Timeline>& timelines, const std::string& cls, std::set<std::string>& seen,
               std::vector<std::string>& order, std::set<std::string>& pictures) {
  // A class already visited is not entered again. This ends the recursion when clips contain each
  // other, say A holding B and B holding A.
  if (!seen.insert(cls).second) return;
  auto t = timelines.find(cls);
  if (t == timelines.end()) return;
  for (const TimelineItem& it : t->second.items) {
    // The set decides whether a picture is new and the vector keeps the order, so the first
    // encounter fixes its place.
    if (!it.graphic.empty() && pictures.insert(it.graphic).second) order.push_back(it.graphic);
    if (!it.clip.empty()) walkWhole(timelines, it.clip, seen, order, pictures);
  }
}

// The pictures the first screen draws, and every picture in the order the game
// comes to it from there; pictures it never reaches are left out of both.
// Instances its code hides as it starts (a dialog, a panel) draw nothing there:
// their pictures come next in the order, on the pages that follow.
struct NeedOrder {
  std::set<std::string> first;
  std::map<std::string, int> rank;
};

NeedOrder needOrder(const std::vector<nlohmann::json>& symbols, const std::string& firstScreen,
                    const std::vector<std::string>& hidden) {
  NeedOrder out;
  if (firstScreen.empty()) return out;
  const size_t at = firstScreen.find('@');
  const std::string cls = firstScreen.substr(0, at);
  const auto timelines = readTimelines(symbols);
  auto t = timelines.find(cls);
  if (t == timelines.end()) throw PackError("--first-screen " + firstScreen + ": no symbol of class " + cls);
  int frame = 1;
  if (at != std::string::npos) {
    auto l = t->second.labels.find(firstScreen.substr(at + 1));
    if (l == t->second.labels.end())
      throw PackError("--first-screen " + firstScreen + ": " + cls + " has no label " + firstScreen.substr(at + 1));
    frame = l->second;
  }
  std::vector<const TimelineItem*> shown, hiddenItems;
  for (const TimelineItem& it : t->second.items)
    if (it.first <= frame && it.last >= frame)
      (std::count(hidden.begin(), hidden.end(), it.name) ? hiddenItems : shown).push_back(&it);
  for (const std::string& name : hidden)
    if (std::none_of(hiddenItems.begin(), hiddenItems.end(), [&](const TimelineItem* it) { return it->name == name; }))
      throw PackError("--first-screen-hides " + name + ": " + firstScreen + " has no instance named " + name);

  std::vector<std::string> order;
  std::set<std::string> seen{cls}, pictures;
  auto walk = [&](const std::vector<const TimelineItem*>& items) {
    for (const TimelineItem* it : items) {
      if (!it->graphic.empty() && pictures.insert(it->graphic).second) order.push_back(it->graphic);
      if (!it->clip.empty()) walkWhole(timelines, it->clip, seen, order, pictures);
    }
  };
  walk(shown);
  out.first = pictures;
  // A class the shown instances have walked is not walked again: its pictures
  // are on the first pages already.
  walk(hiddenItems);
  seen = {};
  walkWhole(timelines, cls, seen, order, pictures);
  for (size_t i = 0; i < order.size(); ++i) out.rank.emplace(order[i], static_cast<int>(i));
  return out;
}

// Creates the parent folders first, because symbol files may lie in nested folders that do not yet
// exist in the staged tree.
void copyChecked(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw PackError(to.string() + ": cannot write: " + ec.message());
}

// Computes sizes from the viewBox alone, so a picture too large for a page is refused before the
// rasterizer starts.
std::vector<Picture> readPictures(const fs::path& artDir) {
  std::vector<Picture> pictures;
  for (const fs::path& rel : filesUnder(artDir, ".svg")) {
    Picture p;
    p.name = fs::path(rel).replace_extension().generic_string();
    p.svg = artDir / rel;
    p.box = readViewBox(p.svg);
    for (int s = 0; s < 2; ++s) {
      int scale = kScales[s];
      // Each scale is rounded on its own: a width of 10.4 gives 10 pixels at 1x and 21 at 2x, not
      // 20. The lower bound of 1 keeps a very thin picture, such as one 0.3 wide, from vanishing.
      p.pixels[s] = {std::max(1, static_cast<int>(std::lround(p.box.width * scale))),
                     std::max(1, static_cast<int>(std::lround(p.box.height * scale)))};
      // Leaves room for padding on both sides, 2048 - 4 = 2044, which is the same limit
      // packShelves enforces.
      const int limit = kMaxPageSide - 2 * kPadding;
      if (p.pixels[s].width > limit || p.pixels[s].height > limit)
        throw PackError(p.svg.string() + ": " + std::to_string(p.pixels[s].width) + " x " +
                        std::to_string(p.pixels[s].height) + " pixels at " + std::to_string(scale) +
                        "x do not fit on an atlas page (at most " + std::to_string(limit) + " x " +
                        std::to_string(limit) + ")");
    }
    pictures.push_back(std::move(p));
  }
  return pictures;
}

// Jobs are queued picture by picture with both scales side by side, so job j belongs to picture j
// / 2 and scale index j % 2. Job 5, for example, is picture 2 at 2x. Changing the queueing order
// means changing the loop that reads the results.
void rasterizeAll(std::vector<Picture>& pictures, const PackOptions& o, const fs::path& scratch) {
  std::vector<RasterJob> jobs;
  for (size_t i = 0; i < pictures.size(); ++i)
    for (int s = 0; s < 2; ++s)
      jobs.push_back({pictures[i].svg, pictures[i].pixels[s].width, pictures[i].pixels[s].height,
                      scratch / (std::to_string(i) + "@" + std::to_string(kScales[s]) + "x.png")});
  rasterize(o.rsvgConvert, jobs, scratch, o.parallel);

  for (size_t j = 0; j < jobs.size(); ++j) {
    Picture& p = pictures[j / 2];
    Image img = readPng(jobs[j].png);
    // The layout is computed from the planned sizes, so an image of another size would not match
    // the slot reserved for it.
    if (img.width != jobs[j].width || img.height != jobs[j].height)
      throw PackError(p.svg.string() + ": rsvg-convert made " + std::to_string(img.width) + " x " +
                      std::to_string(img.height) + " pixels instead of " + std::to_string(jobs[j].width) + " x " +
                      std::to_string(jobs[j].height));
    p.images[j % 2] = std::move(img);
  }
  for (Picture& p : pictures) p.mask = buildHitMask(p.images[0], p.box.width, p.box.height);
}

// Writes the pages of one scale and returns their entries for the index,
// filling each picture's region into `graphics`.
std::string folderOf(const std::string& picture) {
  // "ui/menu/button" gives "ui/menu", and a picture directly under the art folder gives the empty
  // string, which then serves as a folder like the others.
  const size_t slash = picture.rfind('/');
  return slash == std::string::npos ? "" : picture.substr(0, slash);
}

nlohmann::json writePages(const std::vector<Picture>& pictures, int s, const fs::path& dir,
                          nlohmann::json& graphics, const NeedOrder& need, unsigned parallel) {
  // A picture's folder is its group: the pictures of one screen lie in one
  // folder. The first screen's pictures are a group of their own, first; the
  // folders follow in the order the game comes to their pictures.
  std::map<std::string, std::pair<int, std::string>> folderRank;
  for (const Picture& p : pictures) {
    auto r = need.rank.find(p.name);
    const int rank = r == need.rank.end() ? INT_MAX : r->second;
    const std::string folder = folderOf(p.name);
    auto [it, fresh] = folderRank.emplace(folder, std::make_pair(rank, folder));
    if (!fresh) it->second.first = std::min(it->second.first, rank);
  }
  std::vector<std::pair<int, std::string>> ranked;
  for (const auto& [folder, key] : folderRank) ranked.push_back(key);
  std::sort(ranked.begin(), ranked.end());
  std::map<std::string, int> groups;
  for (size_t i = 0; i < ranked.size(); ++i) groups[ranked[i].second] = static_cast<int>(i) + 1;
  std::vector<Size> sizes;
  for (const Picture& p : pictures) {
    Size size = p.pixels[s];
    size.group = need.first.count(p.name) ? 0 : groups[folderOf(p.name)];
    sizes.push_back(size);
  }
  // The first screen's pages close with its last picture and are cut to as
  // few pixels as its pictures allow.
  Packing packing = packShelves(sizes, kMaxPageSide, kPadding,
                                need.first.empty() ? std::nullopt : std::optional<int>(0));

  std::vector<Image> pages;
  for (const Size& size : packing.pages) pages.emplace_back(size.width, size.height);
  const std::string key = std::to_string(kScales[s]) + "x";
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Slot& slot = packing.slots[i];
    pages[static_cast<size_t>(slot.page)].blit(pictures[i].images[s], slot.x, slot.y);
    graphics[pictures[i].name][key] = {{"page", slot.page}, {"x", slot.x}, {"y", slot.y},
                                       {"w", sizes[i].width}, {"h", sizes[i].height}};
  }

  auto fileOf = [&](size_t n) { return "atlas@" + key + "-" + std::to_string(n) + ".webp"; };
  // Encoding is the slow part: pages at once, each on a thread.
  std::vector<std::string> problems(pages.size());
  std::atomic<size_t> next{0};
  auto encode = [&] {
    for (size_t n; (n = next++) < pages.size();) {
      try {
        writeWebp(dir / fileOf(n), pages[n]);
      } catch (const PackError& e) {
        problems[n] = e.what();
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < std::max(1u, std::min<unsigned>(parallel, static_cast<unsigned>(pages.size()))); ++t)
    workers.emplace_back(encode);
  for (std::thread& w : workers) w.join();
  for (const std::string& p : problems)
    if (!p.empty()) throw PackError(p);

  std::vector<std::set<std::string>> art(pages.size());
  std::vector<bool> first(pages.size(), false);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto page = static_cast<size_t>(packing.slots[i].page);
    art[page].insert(folderOf(pictures[i].name));
    if (sizes[i].group == 0 && !need.first.empty()) first[page] = true;
  }
  nlohmann::json entries = nlohmann::json::array();
  for (size_t n = 0; n < pages.size(); ++n) {
    const std::string file = fileOf(n);
    // Its size and hash let the game refuse a damaged page.
    std::ifstream in(dir / file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw PackError((dir / file).string() + ": cannot read back the page");
    entries.push_back({{"file", file}, {"width", pages[n].width}, {"height", pages[n].height},
                       {"bytes", bytes.size()}, {"hash", rt::page_check::hex(rt::page_check::hash(bytes.data(), bytes.size()))},
                       {"first", static_cast<bool>(first[n])}, {"art", art[n]}});
  }
  return entries;
}

bool ownedByPacker(const fs::path& name) {
  std::string n = name.string();
  return n == "atlas.json" || n == "settings.json" || n == "symbols" ||
         n == "symbols.json" || n == kMasksFile ||
         (n.rfind("atlas@", 0) == 0 && (name.extension() == ".png" || name.extension() == ".webp"));
}

// Swaps the staged files in for the previous ones; the index goes last, so a
// complete atlas.json always stands beside the pages it describes.
void commit(const fs::path& staged, const fs::path& outDir) {
  std::error_code ec;
  // The names are collected before anything is deleted, so the folder does not change while it is
  // being iterated.
  std::vector<fs::path> old;
  for (const auto& e : fs::directory_iterator(outDir, ec))
    if (ownedByPacker(e.path().filename())) old.push_back(e.path());
  for (const fs::path& p : old) {
    // The old "symbols" folder has to go first, because a rename cannot replace a folder that
    // still has files in it.
    fs::remove_all(p, ec);
    if (ec) throw PackError(p.string() + ": cannot remove the old output: " + ec.message());
  }
  std::vector<fs::path> fresh;
  for (const auto& e : fs::directory_iterator(staged)) fresh.push_back(e.path().filename());
  std::sort(fresh.begin(), fresh.end());
  // Moves atlas.json behind the other names and keeps the rest in sorted order.
  std::stable_partition(fresh.begin(), fresh.end(), [](const fs::path& p) { return p != "atlas.json"; });
  for (const fs::path& name : fresh) {
    fs::rename(staged / name, outDir / name, ec);
    if (ec) throw PackError((outDir / name).string() + ": cannot write: " + ec.message());
  }
}

}  // namespace

void packAssets(const PackOptions& o) {
  const PackOptions opt{fs::absolute(o.artDir), fs::absolute(o.symbolsDir), fs::absolute(o.settingsFile),
                        fs::absolute(o.outDir), o.rsvgConvert, o.parallel, o.firstScreen, o.firstScreenHides};
  if (opt.firstScreen.empty() && !opt.firstScreenHides.empty())
    throw PackError("--first-screen-hides names instances of the first screen: give --first-screen too");
  if (!fs::is_directory(opt.artDir)) throw PackError(opt.artDir.string() + ": no such folder");
  if (!fs::is_directory(opt.symbolsDir)) throw PackError(opt.symbolsDir.string() + ": no such folder");
  if (!fs::is_regular_file(opt.settingsFile)) throw PackError(opt.settingsFile.string() + ": no such file");

  // Cheap checks first, so a typo in a symbol does not wait for the rasterizer.
  const auto symbolFiles = filesUnder(opt.symbolsDir, ".json");
  std::vector<nlohmann::json> symbols;
  for (const fs::path& rel : symbolFiles) {
    symbols.push_back(parseJson(opt.symbolsDir / rel));
    if (!symbols.back().is_object())
      throw PackError((opt.symbolsDir / rel).string() + ": a symbol file holds one JSON object");
  }
  const NeedOrder need = needOrder(symbols, opt.firstScreen, opt.firstScreenHides);
  if (!parseJson(opt.settingsFile).is_object())
    throw PackError(opt.settingsFile.string() + ": the settings are one JSON object");
  std::vector<Picture> pictures = readPictures(opt.artDir);

  std::error_code ec;
  fs::create_directories(opt.outDir, ec);
  if (ec) throw PackError(opt.outDir.string() + ": cannot create the folder: " + ec.message());
  Staging staging(opt.outDir);
  const fs::path scratch = staging.path() / "scratch", staged = staging.path() / "out";
  fs::create_directories(scratch);
  fs::create_directories(staged);

  rasterizeAll(pictures, opt, scratch);

  nlohmann::json index;
  index["format"] = 1;
  nlohmann::json& graphics = index["graphics"] = nlohmann::json::object();
  // The masks' runs go to a file of their own, each picture's a range of it:
  // as text they were most of the index and most of its reading time.
  std::string masks;
  for (const Picture& p : pictures) {
    graphics[p.name]["bounds"] = {p.box.x, p.box.y, p.box.width, p.box.height};
    const size_t at = masks.size();
    rt::mask_runs::appendBytes(masks, rt::mask_runs::encode(p.mask.cells));
    graphics[p.name]["mask"] = {{"w", p.mask.width}, {"h", p.mask.height}, {"at", at}, {"bytes", masks.size() - at}};
  }
  index["masks"] = {{"file", kMasksFile},
                    {"bytes", masks.size()},
                    {"hash", rt::page_check::hex(rt::page_check::hash(masks.data(), masks.size()))}};
  {
    std::ofstream out(staged / kMasksFile, std::ios::binary);
    out.write(masks.data(), static_cast<std::streamsize>(masks.size()));
    if (!out) throw PackError((staged / kMasksFile).string() + ": cannot write");
  }
  for (int s = 0; s < 2; ++s)
    index["pages"][std::to_string(kScales[s]) + "x"] = writePages(pictures, s, staged, graphics, need, opt.parallel);

  // Each symbol as its file, and all of them in one file by those files'
  // names, for a game that reads one file rather than a folder (the browser).
  nlohmann::json pack = nlohmann::json::object();
  for (size_t i = 0; i < symbolFiles.size(); ++i) {
    copyChecked(opt.symbolsDir / symbolFiles[i], staged / "symbols" / symbolFiles[i]);
    pack[(fs::path("symbols") / symbolFiles[i]).generic_string()] = std::move(symbols[i]);
  }
  {
    std::ofstream out(staged / "symbols.json", std::ios::binary);
    out << pack.dump() << '\n';
    if (!out) throw PackError((staged / "symbols.json").string() + ": cannot write");
  }
  copyChecked(opt.settingsFile, staged / "settings.json");
  {
    std::ofstream out(staged / "atlas.json", std::ios::binary);
    out << index.dump() << '\n';
    if (!out) throw PackError((staged / "atlas.json").string() + ": cannot write");
  }
  commit(staged, opt.outDir);
}

}  // namespace pack

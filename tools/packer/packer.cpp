#include "packer.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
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
    std::string tmpl = (outDir / ".er-pack-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw PackError(outDir.string() + ": cannot create a working folder in it");
    path_ = tmpl;
  }
  ~Staging() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

bool hidden(const fs::path& rel) {
  for (const auto& part : rel)
    if (!part.empty() && part.string().front() == '.') return true;
  return false;
}

// Regular files under `dir` with the extension, sorted by their path under it.
std::vector<fs::path> filesUnder(const fs::path& dir, const std::string& ext) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    fs::path rel = it->path().lexically_relative(dir);
    if (it->path().extension() == ext && !hidden(rel)) out.push_back(rel);
  }
  if (ec) throw PackError(dir.string() + ": cannot list the folder: " + ec.message());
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
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    throw PackError(file.string() + ": malformed JSON: " + what);
  }
}

void copyChecked(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) throw PackError(to.string() + ": cannot write: " + ec.message());
}

std::vector<Picture> readPictures(const fs::path& artDir) {
  std::vector<Picture> pictures;
  for (const fs::path& rel : filesUnder(artDir, ".svg")) {
    Picture p;
    p.name = fs::path(rel).replace_extension().generic_string();
    p.svg = artDir / rel;
    p.box = readViewBox(p.svg);
    for (int s = 0; s < 2; ++s) {
      int scale = kScales[s];
      p.pixels[s] = {std::max(1, static_cast<int>(std::lround(p.box.width * scale))),
                     std::max(1, static_cast<int>(std::lround(p.box.height * scale)))};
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
nlohmann::json writePages(const std::vector<Picture>& pictures, int s, const fs::path& dir,
                          nlohmann::json& graphics) {
  // A picture's folder is its group: the pictures of one screen lie in one folder.
  std::vector<Size> sizes;
  std::map<std::string, int> groups;
  for (const Picture& p : pictures) {
    Size size = p.pixels[s];
    const size_t slash = p.name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : p.name.substr(0, slash);
    size.group = groups.emplace(folder, static_cast<int>(groups.size())).first->second;
    sizes.push_back(size);
  }
  Packing packing = packShelves(sizes, kMaxPageSide, kPadding);

  std::vector<Image> pages;
  for (const Size& size : packing.pages) pages.emplace_back(size.width, size.height);
  const std::string key = std::to_string(kScales[s]) + "x";
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Slot& slot = packing.slots[i];
    pages[static_cast<size_t>(slot.page)].blit(pictures[i].images[s], slot.x, slot.y);
    graphics[pictures[i].name][key] = {{"page", slot.page}, {"x", slot.x}, {"y", slot.y},
                                       {"w", sizes[i].width}, {"h", sizes[i].height}};
  }

  nlohmann::json entries = nlohmann::json::array();
  for (size_t n = 0; n < pages.size(); ++n) {
    std::string file = "atlas@" + key + "-" + std::to_string(n) + ".png";
    writePng(dir / file, pages[n]);
    // Its size and hash let the game refuse a damaged page at start.
    std::ifstream in(dir / file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw PackError((dir / file).string() + ": cannot read back the page");
    entries.push_back({{"file", file}, {"width", pages[n].width}, {"height", pages[n].height},
                       {"bytes", bytes.size()}, {"hash", rt::page_check::hex(rt::page_check::hash(bytes.data(), bytes.size()))}});
  }
  return entries;
}

bool ownedByPacker(const fs::path& name) {
  std::string n = name.string();
  return n == "atlas.json" || n == "settings.json" || n == "symbols" ||
         (n.rfind("atlas@", 0) == 0 && name.extension() == ".png");
}

// Swaps the staged files in for the previous ones; the index goes last, so a
// complete atlas.json always stands beside the pages it describes.
void commit(const fs::path& staged, const fs::path& outDir) {
  std::error_code ec;
  std::vector<fs::path> old;
  for (const auto& e : fs::directory_iterator(outDir, ec))
    if (ownedByPacker(e.path().filename())) old.push_back(e.path());
  for (const fs::path& p : old) {
    fs::remove_all(p, ec);
    if (ec) throw PackError(p.string() + ": cannot remove the old output: " + ec.message());
  }
  std::vector<fs::path> fresh;
  for (const auto& e : fs::directory_iterator(staged)) fresh.push_back(e.path().filename());
  std::sort(fresh.begin(), fresh.end());
  std::stable_partition(fresh.begin(), fresh.end(), [](const fs::path& p) { return p != "atlas.json"; });
  for (const fs::path& name : fresh) {
    fs::rename(staged / name, outDir / name, ec);
    if (ec) throw PackError((outDir / name).string() + ": cannot write: " + ec.message());
  }
}

}  // namespace

void packAssets(const PackOptions& o) {
  const PackOptions opt{fs::absolute(o.artDir), fs::absolute(o.symbolsDir), fs::absolute(o.settingsFile),
                        fs::absolute(o.outDir), o.rsvgConvert, o.parallel};
  if (!fs::is_directory(opt.artDir)) throw PackError(opt.artDir.string() + ": no such folder");
  if (!fs::is_directory(opt.symbolsDir)) throw PackError(opt.symbolsDir.string() + ": no such folder");
  if (!fs::is_regular_file(opt.settingsFile)) throw PackError(opt.settingsFile.string() + ": no such file");

  // Cheap checks first, so a typo in a symbol does not wait for the rasterizer.
  const auto symbolFiles = filesUnder(opt.symbolsDir, ".json");
  for (const fs::path& rel : symbolFiles)
    if (!parseJson(opt.symbolsDir / rel).is_object())
      throw PackError((opt.symbolsDir / rel).string() + ": a symbol file holds one JSON object");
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
  for (const Picture& p : pictures) {
    graphics[p.name]["bounds"] = {p.box.x, p.box.y, p.box.width, p.box.height};
    graphics[p.name]["mask"] = {{"w", p.mask.width}, {"h", p.mask.height},
                                {"runs", rt::mask_runs::encode(p.mask.cells)}};
  }
  for (int s = 0; s < 2; ++s)
    index["pages"][std::to_string(kScales[s]) + "x"] = writePages(pictures, s, staged, graphics);

  for (const fs::path& rel : symbolFiles) copyChecked(opt.symbolsDir / rel, staged / "symbols" / rel);
  copyChecked(opt.settingsFile, staged / "settings.json");
  {
    std::ofstream out(staged / "atlas.json", std::ios::binary);
    out << index.dump() << '\n';
    if (!out) throw PackError((staged / "atlas.json").string() + ": cannot write");
  }
  commit(staged, opt.outDir);
}

}  // namespace pack

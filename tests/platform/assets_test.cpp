// The art pipeline end to end: the packer on small fixtures, the loader on what
// it writes, and every kind of broken input either one must refuse.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "assets/json_file.h"
#include "assets/loader.h"
#include "assets/mask_runs.h"
#include "core/render_list.h"
#include "core/library.h"
#include "core/texture.h"

// Runs the packer as a child process on small fixture art, loads what it wrote through
// rt::loadAssets into an rt::Library, and checks the result or the exact complaint. PackedArt
// keeps one packed folder in a static that its tests share, so a test that breaks or alters
// something first copies that folder into a TempDir of its own. Packer tests instead build sources
// and output in a fresh TempDir and run the packer themselves. Both fixtures skip when the packer
// is not built. The JsonFile, MaskRuns and GraphicHits tests need no packed files, and the
// ShippedArt tests are compiled only when ER_ASSET_DIR is defined.
extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifdef ER_PACK_EXE
// Both branches define the same three constants, so everything below compiles either way and the
// choice is made at run time through kHavePacker.
constexpr bool kHavePacker = true;
constexpr const char* kPackExe = ER_PACK_EXE;
constexpr const char* kRsvgConvert = ER_RSVG_CONVERT;
#else
// The empty paths are never run: PackedArt and Packer, whose tests are the ones that start the
// packer, check kHavePacker first.
constexpr bool kHavePacker = false;
constexpr const char* kPackExe = "";
constexpr const char* kRsvgConvert = "";
#endif

// The tests treat this folder as read-only input. Whatever they change is a copy, so one test
// cannot spoil the fixtures of the next.
const fs::path kFixtures = fs::path(ER_SOURCE_DIR) / "tests/fixtures/assets";

// Owns a fresh directory and deletes it with all its contents at the end of the scope. It cannot
// be copied, since two owners would both remove the same path.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the generated name over the X's in place, so it needs a writable buffer, and
    // the string holds the real path afterwards.
    std::string tmpl = (fs::temp_directory_path() / "er-assets-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing: an exception leaving a
    // destructor would end the whole test process.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  // The argument must be relative. As std::filesystem joins paths, an absolute one would replace
  // the temporary folder instead of being put under it.
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

// Reads the bytes unchanged, without newline translation. A file that cannot be opened reads as an
// empty string rather than an error.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders and replaces any earlier content. The stream is a temporary, so
// it is flushed and closed when the statement ends and the next line may already read the file.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// What one run of the packer left behind. The exit code stays -1 if the process could not be
// started and is 128 if it did not exit normally; err is everything it wrote to stderr.
struct PackRun {
  int exitCode = -1;
  std::string err;
};

// The defaults describe the good fixtures, so a test sets only what differs. Tests also fill it by
// position, as in {art, symbols, settings}, so the order of the fields matters.
struct PackInput {
  fs::path art = kFixtures / "art";
  fs::path symbols = kFixtures / "symbols";
  fs::path settings = kFixtures / "settings.json";
  std::string rsvgConvert = kRsvgConvert;
  std::vector<std::string> options;  // given before the paths
};

// Starts the packer, waits for it to end and returns its exit code with its stderr. The command
// line is the converter option, then the test's own options, then the art, symbols, settings and
// output paths.
PackRun runPacker(const PackInput& in, const fs::path& out) {
  // A folder apart from the output, so the log never appears among the packed files. It is deleted
  // on return, which is why its text is copied into the result first.
  TempDir logs;
  const fs::path errFile = logs / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stderr goes straight to a file. With a pipe, the parent would have to keep
  // draining it while waiting, or a long message could block the child.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {kPackExe, "--rsvg-convert", in.rsvgConvert};
  args.insert(args.end(), in.options.begin(), in.options.end());
  for (const fs::path& p : {in.art, in.symbols, in.settings, out}) args.push_back(p.string());
  // These pointers lead into the strings of args, so args must be complete before this loop and
  // stay alive until the spawn. Another push_back could move the strings and leave the pointers
  // dangling.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  PackRun run;
  // posix_spawn returns 0 on success and an error number otherwise, not -1. It takes the path as
  // it stands, without searching PATH, and environ hands this process's environment to the child.
  if (posix_spawn(&pid, kPackExe, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A signal can interrupt waitpid before the child ends; only that case is retried, because
    // status would otherwise be read without having been filled in.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status to extract. 128 stands for that and stays
    // clear of the 0, 1 and 2 that the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.err = readFile(errFile);
  return run;
}

// The good fixtures, packed once per test process.
class PackedArt : public ::testing::Test {
 protected:
  // GoogleTest calls this once for each suite built on the fixture. BrokenSymbols inherits it, so
  // that suite packs the fixtures again into a folder of its own.
  static void SetUpTestSuite() {
    // Leaves dir_ null. That is fine because SetUp then skips each test before its body can call
    // packed().
    if (!kHavePacker) return;
    dir_ = new TempDir();
    PackRun run = runPacker({}, dir_->path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  // Resetting the pointer leaves the static ready for the next suite that uses it. Deleting null
  // does nothing, which covers the run without a packer.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!kHavePacker) GTEST_SKIP() << "the packer is not built";
  }
  static const fs::path& packed() { return dir_->path(); }

  // Each call reads the packed folder into a new library, so nothing one test does to its graphics
  // or textures reaches another.
  static rt::Library load(int scale) {
    rt::Library lib;
    rt::loadAssets(lib, packed(), scale);
    return lib;
  }

 private:
  static TempDir* dir_;
};
TempDir* PackedArt::dir_ = nullptr;

TEST_F(PackedArt, OutputHoldsAtlasesIndexSymbolsAndSettings) {
  for (const char* f : {"atlas.json", "masks.bin", "atlas@1x-0.webp", "atlas@2x-0.webp", "symbols/Stage.json", "symbols/Knob.json"})
    EXPECT_TRUE(fs::is_regular_file(packed() / f)) << f;
  // The settings must pass through the packer byte for byte, not merely with the same meaning.
  EXPECT_EQ(readFile(packed() / "settings.json"), readFile(kFixtures / "settings.json"));
}

// Bounds stay in the picture's own units while the source region grows with the scale. The ring
// spans 40 units from -20 to 20, so its region is 40 pixels wide at 1x and 80 at 2x, with the same
// bounds both times.
TEST_F(PackedArt, RegionsAreTheViewBoxAtEachScale) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    rt::Library lib = load(scale);
    const rt::Graphic* ring = lib.graphic("ring");
    const rt::Graphic* red = lib.graphic("shapes/half_red");
    ASSERT_TRUE(ring && red);
    EXPECT_EQ(ring->bounds, (rt::Rect{-20, -20, 40, 40}));
    EXPECT_EQ(red->bounds, (rt::Rect{0, 0, 30, 10}));
    EXPECT_EQ(ring->srcW, 40 * scale);
    EXPECT_EQ(ring->srcH, 40 * scale);
    EXPECT_EQ(red->srcW, 30 * scale);
    EXPECT_EQ(red->srcH, 10 * scale);

    // Each folder on pages of its own (what one screen shows lies together),
    // every region inside its page.
    ASSERT_TRUE(ring->texture && red->texture);
    EXPECT_NE(ring->texture, red->texture);
    for (const rt::Graphic* g : {ring, red}) {
      EXPECT_LE(g->srcX + g->srcW, g->texture->width);
      EXPECT_LE(g->srcY + g->srcH, g->texture->height);
    }
  }
}

TEST_F(PackedArt, PagesHoldThePicturesPremultiplied) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    rt::Library lib = load(scale);
    const rt::Graphic* red = lib.graphic("shapes/half_red");
    const rt::Graphic* ring = lib.graphic("ring");
    const uint8_t* inside = red->texture->pixel(red->srcX + red->srcW / 2, red->srcY + red->srcH / 2);
    // Half of 255 is about 128; the tolerance of 2 allows for rounding in drawing and encoding.
    EXPECT_NEAR(inside[3], 128, 2);
    EXPECT_NEAR(inside[0], inside[3], 1);  // red at half alpha: premultiplied, red equals alpha
    EXPECT_EQ(inside[1], 0);
    // The padding around a region stays clear.
    EXPECT_EQ(red->texture->pixel(red->srcX + red->srcW, red->srcY)[3], 0);
    // The ring's region shows its hole in the middle and its band beside it.
    EXPECT_EQ(ring->texture->pixel(ring->srcX + 20 * scale, ring->srcY + 20 * scale)[3], 0);
    // Pixel (7, 20) at 1x is the point (-13, 0) in the ring's units, since its bounds begin at
    // -20. That is in the band, while pixel (20, 20) is the origin, in the hole.
    EXPECT_EQ(ring->texture->pixel(ring->srcX + 7 * scale, ring->srcY + 20 * scale)[3], 255);
  }
}

TEST_F(PackedArt, HitMaskFollowsTheShapeAndItsHole) {
  rt::Library lib = load(2);  // the mask is the same at either scale
  const rt::Graphic* ring = lib.graphic("ring");
  // The bounds are 40 by 40 units, so one mask cell covers one unit. The point (13.5, 0.5), for
  // instance, is 33.5 and 20.5 from the top left corner and falls in column 33, row 20.
  EXPECT_EQ(ring->maskW, 40);
  EXPECT_EQ(ring->maskH, 40);
  struct Case {
    rt::Point p;
    bool hit;
  } cases[] = {
      {{0, 0}, false},       // the hole, at the origin
      {{5.5, 0}, false},     // still the hole
      {{0, -13}, true},      // the band above the hole
      {{13.5, 0.5}, true},   // the band to the right
      {{-19, -19}, false},   // a corner of the bounds, outside the ring
      {{25, 0}, false},      // outside the bounds
  };
  for (const Case& c : cases)
    EXPECT_EQ(ring->hits(c.p), c.hit) << "(" << c.p.x << ", " << c.p.y << ")";

  // A picture with no clear cell needs no mask: its bounds decide.
  const rt::Graphic* red = lib.graphic("shapes/half_red");
  // The bounds include their left and top edges but not the right and bottom ones: with a width of
  // 30, x = 29.5 hits and x = 30 does not.
  EXPECT_TRUE(red->mask.empty());
  EXPECT_TRUE(red->hits({29.5, 9.5}));
  EXPECT_FALSE(red->hits({30, 5}));
}

TEST_F(PackedArt, SymbolsReadAsTheArtWritesThem) {
  rt::Library lib = load(1);
  const rt::SymbolDef* stage = lib.symbol("FixtureStage");
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->sourceFile, "symbols/Stage.json");
  EXPECT_EQ(stage->frameCount, 10);
  using Labels = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(stage->labels, (Labels{{"start", 1}, {"mid", 5}, {"end", 10}}));
  ASSERT_EQ(stage->layers.size(), 3u);

  const rt::Placement& red = stage->layers[0].placements[1];
  EXPECT_EQ(red.kind, rt::Placement::Kind::Graphic);
  EXPECT_EQ(red.ref, "shapes/half_red");
  EXPECT_EQ(red.instanceName, "red");
  EXPECT_EQ(red.firstFrame, 5);
  EXPECT_EQ(red.lastFrame, 10);

  // Keys list only what changes; the rest carries over from the key before.
  const rt::Placement& knob = stage->layers[1].placements[0];
  EXPECT_EQ(knob.kind, rt::Placement::Kind::Clip);
  EXPECT_EQ(knob.ref, "FixtureKnob");
  EXPECT_EQ(knob.firstFrame, 1);  // no span given: all frames
  EXPECT_EQ(knob.lastFrame, 10);
  ASSERT_EQ(knob.keys.size(), 3u);
  // Rotation 15 holds through all three keys. The second moves x from 10 to 110 and keeps y, the
  // third moves y from 20 to 40, keeps x and ends the tweening.
  struct Key {
    int frame;
    double x, y, rotation;
    bool tween;
  } want[] = {{1, 10, 20, 15, true}, {6, 110, 20, 15, true}, {10, 110, 40, 15, false}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    EXPECT_EQ(knob.keys[i].frame, want[i].frame);
    EXPECT_EQ(knob.keys[i].x, want[i].x);
    EXPECT_EQ(knob.keys[i].y, want[i].y);
    EXPECT_EQ(knob.keys[i].rotation, want[i].rotation);
    EXPECT_EQ(knob.keys[i].tween, want[i].tween);
  }

  const rt::Placement& times = stage->layers[2].placements[0];
  EXPECT_EQ(times.kind, rt::Placement::Kind::Text);
  EXPECT_EQ(times.firstFrame, 10);
  EXPECT_EQ(times.lastFrame, 10);
  EXPECT_EQ(times.text.text, "00:00");
  EXPECT_EQ(times.text.color, 0xffcc00u);
  EXPECT_EQ(times.text.align, rt::TextAlign::Center);
  EXPECT_TRUE(times.text.bold);
  EXPECT_EQ(times.text.width, 80);

  const rt::Placement& hit = stage->layers[2].placements[1];
  EXPECT_EQ(hit.kind, rt::Placement::Kind::Shape);
  EXPECT_EQ(hit.shape, (rt::Rect{0, 0, 120, 60}));
  // The colour is alpha, red, green, blue from the top byte down, so this is black at about half
  // opacity.
  EXPECT_EQ(hit.shapeColor, 0x80000000u);
  EXPECT_TRUE(hit.hitArea);
}

// Copies the packed fixtures, adds one broken symbol file and loads the copy.
class BrokenSymbols : public PackedArt {};

// Each case adds a single bad file to an otherwise good copy, and the load must end in an
// rt::AssetError whose text contains the expected part. The texts pin the file, the symbol and the
// place inside it, because that is what someone editing the art has to go by.
TEST_F(BrokenSymbols, EachIsRefusedWithFileSymbolAndProblem) {
  struct Case {
    const char* file;
    const char* message;  // a part of the message, from the start where it is the whole of it
  } cases[] = {
      {"malformed.json", "symbols/malformed.json: malformed JSON: parse error at line 3, column 52"},
      {"missing_graphic.json",
       "symbols/missing_graphic.json: symbol MissingGraphic: layer \"art\": item #1 (graphic \"nowhere/none\"): "
       "graphic \"nowhere/none\" not found in the art"},
      {"unknown_class.json",
       "symbols/unknown_class.json: symbol UnknownClass: layer #1: item \"door\": unknown class \"NoSuchClass\""},
      {"frame_out_of_range.json",
       "symbols/frame_out_of_range.json: symbol Door: layer \"lid\": item \"lid1\": frame 12 out of range 1..10"},
      {"label_twice.json", "symbols/label_twice.json: key \"open\" given twice in \"labels\""},
      {"labels_on_one_frame.json",
       "symbols/labels_on_one_frame.json: symbol LabelsOnOneFrame: frame 4 carries two labels, \"open\" and \"shut\""},
      {"label_out_of_range.json",
       "symbols/label_out_of_range.json: symbol LabelOutOfRange: label \"open\": frame 9 out of range 1..8"},
      {"overlap.json",
       "symbols/overlap.json: symbol Overlap: layer \"base\": item \"b\": overlaps item \"a\" on frames 5..6"},
      {"keys_unsorted.json",
       "symbols/keys_unsorted.json: symbol KeysUnsorted: layer #1: item \"knob\": keys out of frame order: "
       "frame 5 after frame 8"},
      {"key_outside_span.json",
       "symbols/key_outside_span.json: symbol KeyOutsideSpan: layer #1: item \"knob\": key at frame 7 outside "
       "the span 2..6"},
      {"unknown_field.json",
       "symbols/unknown_field.json: symbol UnknownField: layer #1: item #1 (graphic \"ring\"): unknown field "
       "\"scalex\" for a graphic"},
      {"two_kinds.json", "an item is one of graphic, clip, text or rect, not both graphic and clip"},
      {"bad_color.json", "item #1 (rect): color \"#12345\" is not #rrggbb or #aarrggbb"},
      {"duplicate_class.json",
       "symbols/duplicate_class.json: symbol FixtureKnob: class already defined in symbols/Knob.json"},
      {"name_twice.json", "symbols/name_twice.json: symbol NameTwice: two instances named \"spot\" on frame 2"},
      {"contains_itself.json", "symbols/contains_itself.json: symbol Nested: contains itself (Nested > Nested)"},
      {"huge_frames.json", "symbols/huge_frames.json: symbol HugeFrames: frames 900000000 is out of range 1..10000"},
      {"number_too_large.json", "symbols/number_too_large.json: number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new copy for each case, so that a file left by an earlier one cannot be the cause of the
    // complaint.
    TempDir copy;
    fs::copy(packed(), copy.path(), fs::copy_options::recursive);
    fs::copy_file(kFixtures / "bad_symbols" / c.file, copy / ("symbols/" + std::string(c.file)));
    rt::Library lib;
    try {
      rt::loadAssets(lib, copy.path(), 1);
      // Reached only if nothing was thrown. ADD_FAILURE records the failure without leaving the
      // test, so the remaining cases still run.
      ADD_FAILURE() << "loaded without complaint";
    } catch (const rt::AssetError& e) {
      // Comparing a part of the message leaves wording that comes from the JSON library free to
      // differ after the part given.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The art's files are read by a builder of our own (it stops at a key given
// twice); what it builds must be what the library's own parser builds.
TEST(JsonFile, ReadsEveryKindOfValueAsTheLibraryDoes) {
  const std::string text = R"({"a": [1, -2, 3.5, 1e300, true, false, null, "x\u00e9", [], {}],
    "b": {"c": {"d": [[{"e": 18446744073709551615}]]}, "f": ""}, "g": [{"h": 1}, {"h": 2}]})";
  EXPECT_EQ(rt::parseJsonText(text, "t.json"), nlohmann::json::parse(text));
  EXPECT_EQ(rt::parseJsonText("[7]", "t.json"), nlohmann::json::parse("[7]"));
  // A document may also be a bare value, with no object or array around it.
  EXPECT_EQ(rt::parseJsonText("7", "t.json"), 7);
  // The second sample repeats its key inside an object within an array, with another key in
  // between, so keys must be tracked for each open object and not just compared with the previous
  // one.
  for (const char* twice : {R"({"a": 1, "a": 2})", R"([{"b": {"x": 1, "y": [], "x": 2}}])"}) {
    try {
      rt::parseJsonText(twice, "t.json");
      ADD_FAILURE() << twice << " read without complaint";
    } catch (const rt::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find("given twice"), std::string::npos) << e.what();
    }
  }
}

// Each case spoils a copy of the packed folder in one way. The scale belongs to the case: a
// damaged 2x page, for example, is looked for by loading at scale 2.
TEST_F(BrokenSymbols, ABrokenIndexOrPageIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> breakIt;
    int scale;
    const char* message;
  } cases[] = {
      {"no index", [](const fs::path& d) { fs::remove(d / "atlas.json"); }, 1, "atlas.json: not found in"},
      {"index cut short", [](const fs::path& d) { writeFile(d / "atlas.json", readFile(d / "atlas.json").substr(0, 40)); },
       1, "atlas.json: malformed JSON: parse error"},
      {"page cut short",
       [](const fs::path& d) { writeFile(d / "atlas@2x-0.webp", readFile(d / "atlas@2x-0.webp").substr(0, 60)); }, 2,
       "atlas@2x-0.webp: is 60 bytes, the index says"},
      {"page with one byte flipped",
       [](const fs::path& d) {
         std::string page = readFile(d / "atlas@1x-0.webp");
         // Flipping one bit in the middle leaves the length as the index gives it, so the size
         // check cannot catch this and the contents themselves must be compared.
         page[page.size() / 2] = static_cast<char>(page[page.size() / 2] ^ 0x10);
         writeFile(d / "atlas@1x-0.webp", page);
       },
       1, "atlas@1x-0.webp: its bytes are not those the art was packed with"},
      {"page region past its page",
       [](const fs::path& d) {
         // The index is parsed, edited and written back, so it remains well-formed JSON and only
         // the changed value can be refused.
         auto index = nlohmann::json::parse(readFile(d / "atlas.json"));
         for (auto& [name, g] : index["graphics"].items()) g["1x"]["x"] = 1 << 30;  // x + w past any int
         writeFile(d / "atlas.json", index.dump());
       },
       1, "lies outside page"},
      {"missing page", [](const fs::path& d) { fs::remove(d / "atlas@1x-0.webp"); }, 1,
       "atlas@1x-0.webp: cannot read the file"},
      {"masks file cut short", [](const fs::path& d) { writeFile(d / "masks.bin", readFile(d / "masks.bin").substr(0, 10)); },
       1, "masks.bin: is 10 bytes, the index says"},
      {"missing masks file", [](const fs::path& d) { fs::remove(d / "masks.bin"); }, 2, "masks.bin: cannot read the file"},
      {"mask past the masks file",
       [](const fs::path& d) {
         auto index = nlohmann::json::parse(readFile(d / "atlas.json"));
         for (auto& [name, g] : index["graphics"].items()) g["mask"]["at"] = 1 << 29;
         writeFile(d / "atlas.json", index.dump());
       },
       1, "lies outside the masks file"},
      {"masks file not named",
       [](const fs::path& d) {
         auto index = nlohmann::json::parse(readFile(d / "atlas.json"));
         index.erase("masks");
         writeFile(d / "atlas.json", index.dump());
       },
       1, "the index names no masks file"},
      {"page named outside the art's folder",
       [](const fs::path& d) {
         auto index = nlohmann::json::parse(readFile(d / "atlas.json"));
         // The refusal must concern the name itself. The expected message is the one about the
         // file name, not the one for a page that cannot be read.
         index["pages"]["1x"][0]["file"] = "../atlas@1x-0.webp";
         writeFile(d / "atlas.json", index.dump());
       },
       1, "page 1x #0: \"file\" must be a file name beside the index"},
      {"masks file named outside the art's folder",
       [](const fs::path& d) {
         auto index = nlohmann::json::parse(readFile(d / "atlas.json"));
         index["masks"]["file"] = "sub/masks.bin";
         writeFile(d / "atlas.json", index.dump());
       },
       1, "masks: \"file\" must be a file name beside the index"},
      {"scale 3", [](const fs::path&) {}, 3, "art scale 3 is not 1 or 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir copy;
    fs::copy(packed(), copy.path(), fs::copy_options::recursive);
    // The damage has to come after the copy and before the load, and it touches the copy only; the
    // shared packed folder must stay whole for the other cases.
    c.breakIt(copy.path());
    rt::Library lib;
    try {
      rt::loadAssets(lib, copy.path(), c.scale);
      ADD_FAILURE() << "loaded without complaint";
    } catch (const rt::AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

class Packer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kHavePacker) GTEST_SKIP() << "the packer is not built";
  }
};

TEST_F(Packer, RefusesBadInputNamingTheFileAndKeepsThePreviousOutput) {
  struct Case {
    const char* what;
    // The path is taken from the bad_art folder. Cases whose fault lies elsewhere borrow the good
    // ring through "../art/ring.svg".
    const char* svg;  // the one picture in the art folder
    // Cases that test the converter swap it: one names a program that does not exist, another uses
    // /bin/false, which starts but exits with status 1.
    std::string rsvgConvert;
    bool brokenSymbol;
    std::vector<std::string> message;
  } cases[] = {
      {"no viewBox", "no_viewbox.svg", kRsvgConvert, false, {"no_viewbox.svg: ", "has no viewBox"}},
      {"not XML", "not_xml.svg", kRsvgConvert, false, {"not_xml.svg: not well-formed XML at line 3, column 3"}},
      {"stretched", "stretched.svg", kRsvgConvert, false, {"stretched.svg: ", "proportions of the viewBox"}},
      {"too wide", "too_wide.svg", kRsvgConvert, false, {"too_wide.svg: 2200 x 20 pixels at 2x do not fit"}},
      {"no rsvg-convert", "../art/ring.svg", "/nonexistent/rsvg-convert", false,
       {"ring.svg: ", "cannot run \"/nonexistent/rsvg-convert\""}},
      {"rsvg-convert fails", "../art/ring.svg", "/bin/false", false, {"ring.svg: rsvg-convert failed (exit status 1)"}},
      {"malformed symbol", "../art/ring.svg", kRsvgConvert, true,
       {"malformed.json: malformed JSON: parse error at line 2, column 15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work;
    fs::create_directories(work / "art");
    // filename() drops a leading "../art/", so the picture lands directly in the work folder's art
    // directory.
    fs::copy_file(kFixtures / "bad_art" / c.svg, work / ("art/" + fs::path(c.svg).filename().string()));
    fs::create_directories(work / "symbols");
    if (c.brokenSymbol) fs::copy_file(kFixtures / "bad_art/malformed.json", work / "symbols/malformed.json");
    // A marker in place of an earlier result. The same text must still be there after the failed
    // run, which shows that the packer did not overwrite its output before it knew the input was
    // good.
    writeFile(work / "out/atlas.json", "previous");

    PackRun run = runPacker({work / "art", work / "symbols", kFixtures / "settings.json", c.rsvgConvert},
                            work / "out");
    EXPECT_NE(run.exitCode, 0);
    for (const std::string& part : c.message) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_EQ(readFile(work / "out/atlas.json"), "previous");
  }
}

// At 1x the two squares need 2 x 520 = 1040 pixels side by side, which fits a page side of 2048.
// At 2x they need 2 x 1040 = 2080, which does not, so only the 2x set gets a page numbered 1.
TEST_F(Packer, FillsASecondPageWhenTheFirstIsFull) {
  // Two 520-unit squares share a page at 1x; at 2x neither row nor column has room for two.
  TempDir work;
  for (const char* name : {"a", "b"})
    writeFile(work / ("art/" + std::string(name) + ".svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 520 520\">"
              "<rect width=\"520\" height=\"520\" fill=\"#808080\"/></svg>");
  // The folder is left empty: art can be packed and loaded without a single symbol.
  fs::create_directories(work / "symbols");
  PackRun run = runPacker({work / "art", work / "symbols", kFixtures / "settings.json"}, work / "out");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(work / "out/atlas@1x-0.webp"));
  EXPECT_FALSE(fs::exists(work / "out/atlas@1x-1.webp"));
  EXPECT_TRUE(fs::exists(work / "out/atlas@2x-1.webp"));

  rt::Library lib;
  rt::loadAssets(lib, work / "out", 2);
  const rt::Graphic* a = lib.graphic("a");
  const rt::Graphic* b = lib.graphic("b");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->texture, b->texture);
  for (const rt::Graphic* g : {a, b}) {
    EXPECT_LE(g->texture->width, 2048);
    EXPECT_LE(g->texture->height, 2048);
    EXPECT_EQ(g->srcW, 1040);
  }
}

// A menu over a backdrop with three buttons, a panel its code hides at start
// (which shows one of the buttons' pictures too) and a room picture for later.
void writeMenu(const TempDir& work) {
  // Writes a plain grey rectangle of the given size. The part of the name before the slash becomes
  // the folder, by which pictures are grouped on pages.
  auto box = [&](const std::string& name, int w, int h) {
    writeFile(work / ("art/" + name + ".svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(w) + " " +
                  std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                  "\" fill=\"#808080\"/></svg>");
  };
  box("menu/back", 400, 200);
  for (const char* b : {"menu/b1", "menu/b2", "menu/b3"}) box(b, 100, 40);
  box("menu/panel", 300, 200);
  box("room/wall", 50, 50);
  // Frame 1, labelled start, shows the backdrop and the buttons; the wall appears only on frame 2.
  // The panel has no frames given and so is present on both, which means that only the hiding
  // option can keep its picture off the first screen.
  writeFile(work / "symbols/Menu.json", R"({ "class": "Menu", "frames": 2, "labels": { "start": 1, "room": 2 },
    "layers": [
      { "items": [ { "graphic": "menu/back", "frames": 1 }, { "graphic": "room/wall", "frames": 2 } ] },
      { "items": [ { "graphic": "menu/b1", "frames": 1 } ] },
      { "items": [ { "graphic": "menu/b2", "frames": 1 } ] },
      { "items": [ { "graphic": "menu/b3", "frames": 1 } ] },
      { "items": [ { "clip": "Panel", "name": "panel" } ] } ] })");
  // The panel also draws menu/b1. Hiding the panel must therefore not take that button off the
  // first screen, where the menu itself places it.
  writeFile(work / "symbols/Panel.json", R"({ "class": "Panel", "layers": [
      { "items": [ { "graphic": "menu/panel" } ] }, { "items": [ { "graphic": "menu/b1" } ] } ] })");
}

TEST_F(Packer, TheFirstScreenGetsSnugPagesOfWhatItDrawsAndTheRestFollows) {
  TempDir work;
  writeMenu(work);
  PackInput in{work / "art", work / "symbols", kFixtures / "settings.json"};
  // The first screen is named as a symbol and one of its labels, and the hidden instance by its
  // instance name, not by its class Panel.
  in.options = {"--first-screen", "Menu@start", "--first-screen-hides", "panel"};
  PackRun run = runPacker(in, work / "out");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const nlohmann::json index = nlohmann::json::parse(readFile(work / "out/atlas.json"));
  // The backdrop's width, the buttons in a row under it: at full width they
  // would stand beside it, leaving a strip as tall as the backdrop empty.
  const struct {
    const char* scale;
    // At 1x the width is 400 + 4 and the height 200 + 40 + 6; at 2x they are 800 + 4 and 400 + 80
    // + 6. The clear space around the pictures is thus the same number of pixels at both scales.
    int width, height;
  } snug[] = {{"1x", 404, 246}, {"2x", 804, 486}};
  for (const auto& c : snug) {
    SCOPED_TRACE(c.scale);
    const nlohmann::json& pages = index["pages"][c.scale];
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages[0]["first"].get<bool>());
    EXPECT_EQ(pages[0]["width"], c.width);
    EXPECT_EQ(pages[0]["height"], c.height);
    std::set<std::string> onFirst, later;
    for (const auto& [name, g] : index["graphics"].items()) {
      // The number is an index into this scale's own list of pages, so a picture has to be looked
      // up separately for each scale.
      const int page = g[c.scale]["page"].get<int>();
      (pages[static_cast<size_t>(page)]["first"].get<bool>() ? onFirst : later).insert(name);
    }
    // Comparing whole sets catches a picture too many as well as one missing: menu/b1 stays
    // although the hidden panel uses it too, and menu/panel goes to the later pages.
    EXPECT_EQ(onFirst, (std::set<std::string>{"menu/back", "menu/b1", "menu/b2", "menu/b3"}));
    EXPECT_EQ(later, (std::set<std::string>{"menu/panel", "room/wall"}));
    // The menu's folder comes next, before the room's.
    EXPECT_EQ(index["graphics"]["menu/panel"][c.scale]["page"].get<int>() + 1,
              index["graphics"]["room/wall"][c.scale]["page"].get<int>());
  }
  rt::Library lib;
  EXPECT_NO_THROW(rt::loadAssets(lib, work / "out", 2));
}

TEST_F(Packer, RefusesHiddenInstancesTheFirstScreenDoesNotHave) {
  TempDir work;
  writeMenu(work);
  const struct {
    std::vector<std::string> options;
    // The malformed list with its trailing comma ends with 2, the other two refusals with 1.
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--first-screen", "Menu@start", "--first-screen-hides", "panel,nosuch"}, 1,
       "--first-screen-hides nosuch: Menu@start has no instance named nosuch"},
      {{"--first-screen-hides", "panel"}, 1, "give --first-screen too"},
      {{"--first-screen", "Menu@start", "--first-screen-hides", "panel,"}, 2, "instance names between commas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    PackInput in{work / "art", work / "symbols", kFixtures / "settings.json"};
    in.options = c.options;
    PackRun run = runPacker(in, work / "out");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// Packs twice into the same folder, with one symbol removed and a foreign file added in between.
// The second run must delete its own stale output but nothing it did not write, and the result
// must still load.
TEST_F(Packer, RepackingDropsWhatTheSourcesNoLongerHaveAndKeepsOtherFiles) {
  TempDir work;
  fs::copy(kFixtures / "symbols", work / "symbols", fs::copy_options::recursive);
  writeFile(work / "symbols/Extra.json", R"({ "class": "Extra" })");
  PackInput in;
  in.symbols = work / "symbols";
  ASSERT_EQ(runPacker(in, work / "out").exitCode, 0);
  ASSERT_TRUE(fs::exists(work / "out/symbols/Extra.json"));
  writeFile(work / "out/sounds/bg.ogg", "sound");  // put there by another build step

  fs::remove(work / "symbols/Extra.json");
  ASSERT_EQ(runPacker(in, work / "out").exitCode, 0);
  EXPECT_FALSE(fs::exists(work / "out/symbols/Extra.json"));
  EXPECT_TRUE(fs::exists(work / "out/symbols/Stage.json"));
  EXPECT_EQ(readFile(work / "out/sounds/bg.ogg"), "sound");
  rt::Library lib;
  EXPECT_NO_THROW(rt::loadAssets(lib, work / "out", 1));
}

TEST(MaskRuns, TheIndexTextReadsBackAndRefusesWhatIsNotCountsBetweenCommas) {
  // A count of 0 is valid, and 4000000000 is beyond a signed 32-bit integer, so the counts must be
  // handled as unsigned.
  const std::vector<uint32_t> runs{0, 12, 3, 4000000000u};
  EXPECT_EQ(rt::mask_runs::toText(runs), "0,12,3,4000000000");
  EXPECT_EQ(rt::mask_runs::fromText(rt::mask_runs::toText(runs)), runs);
  // Empty entries at the start, middle or end, other separators, a sign and a number beyond 32
  // bits each make the whole text fail rather than give a partial list.
  for (const char* bad : {"1,,2", "1,2,", ",1", "1;2", "-1", "1 2", "99999999999"})
    EXPECT_FALSE(rt::mask_runs::fromText(bad)) << bad;
}

TEST(MaskRuns, TheMasksFileBytesReadBackAndRefuseACountCutShortOrPast32Bits) {
  const std::vector<uint32_t> runs{0, 127, 128, 16384, UINT32_MAX};
  std::string bytes;
  rt::mask_runs::appendBytes(bytes, runs);
  // Each byte carries 7 bits of a count, so 127 still fits in one, 128 takes two, 16384 (2 to the
  // 14th) takes three and the largest 32-bit value takes five.
  EXPECT_EQ(bytes.size(), 1u + 1 + 2 + 3 + 5);
  EXPECT_EQ(rt::mask_runs::fromBytes(bytes), runs);
  // No bytes mean an empty list, which is a successful result and not a refusal.
  EXPECT_EQ(rt::mask_runs::fromBytes(""), std::vector<uint32_t>{});
  // The first sample ends on a byte that announces another. The second spreads more than 32
  // significant bits over five bytes. The third runs to a sixth byte, though five are enough for
  // any 32-bit count.
  for (const std::string bad : {std::string("\x05\x80"), std::string("\xff\xff\xff\xff\x10"),
                                std::string("\x80\x80\x80\x80\x80\x01")})
    EXPECT_FALSE(rt::mask_runs::fromBytes(bad)) << bad.size() << " bytes";
}

TEST_F(PackedArt, MasksGivenInlineReadAsFromTheMasksFile) {
  TempDir copy;
  fs::copy(packed(), copy.path(), fs::copy_options::recursive);
  auto index = nlohmann::json::parse(readFile(copy / "atlas.json"));
  const std::string masks = readFile(copy / "masks.bin");
  for (auto& [name, g] : index["graphics"].items()) {
    nlohmann::json& m = g["mask"];
    // The view keeps substr from copying the masks file for each graphic; it cuts out the bytes
    // that belong to this one.
    auto runs = rt::mask_runs::fromBytes(std::string_view(masks).substr(m["at"].get<size_t>(), m["bytes"].get<size_t>()));
    ASSERT_TRUE(runs) << name;
    // The new object is built completely from the old w and h before it replaces m, so reading m
    // inside its own assignment is sound. The place in the masks file is dropped with it.
    m = {{"w", m["w"]}, {"h", m["h"]}, {"runs", rt::mask_runs::toText(*runs)}};
  }
  index.erase("masks");
  writeFile(copy / "atlas.json", index.dump());
  // With the file gone and its entry erased, the masks can come only from the text in the index.
  fs::remove(copy / "masks.bin");

  rt::Library inlined, packedLib = load(1);
  rt::loadAssets(inlined, copy.path(), 1);
  const rt::Graphic* ring = inlined.graphic("ring");
  ASSERT_TRUE(ring && packedLib.graphic("ring"));
  // Without this, two empty masks would also compare equal below and the test would prove nothing
  // for the ring.
  EXPECT_FALSE(ring->mask.empty());
  for (const char* name : {"ring", "shapes/half_red"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(inlined.graphic(name)->mask, packedLib.graphic(name)->mask);
    EXPECT_EQ(inlined.graphic(name)->maskW, packedLib.graphic(name)->maskW);
  }
}

TEST_F(PackedArt, SymbolsReadFromTheirOneFileAsFromTheirFolder) {
  TempDir copy;
  fs::copy(packed(), copy.path(), fs::copy_options::recursive);
  // The folder copy is the only thing removed, so the load must find the symbols in the single
  // file that the packer also writes.
  fs::remove_all(copy / "symbols");
  rt::Library fromFolder = load(1), fromPack;
  rt::loadAssets(fromPack, copy.path(), 1);
  // Equal sizes first, then each name looked up: together these rule out both missing and extra
  // symbols.
  ASSERT_EQ(fromPack.symbols().size(), fromFolder.symbols().size());
  for (const auto& [name, def] : fromFolder.symbols()) {
    const rt::SymbolDef* other = fromPack.symbol(name);
    ASSERT_TRUE(other) << name;
    // Symbols read from the single file must still name the file they were written in, since load
    // errors are reported by that name.
    EXPECT_EQ(other->sourceFile, def.sourceFile);
    EXPECT_EQ(other->frameCount, def.frameCount);
  }
}

TEST(GraphicHits, TheMaskIsSearchedByWhereItsRunsEndEmptyRunsIncluded) {
  rt::Graphic g;
  g.bounds = {0, 0, 4, 2};
  g.maskW = 4;
  g.maskH = 2;
  // The numbers are where each run ends, with clear runs at even positions and solid ones at odd.
  // Point (2, 1) is cell 1 x 4 + 2 = 6; the first end beyond 6 is 7, at position 4, so it is
  // clear. Point (3.5, 1.5) is cell 7, whose end 8 is at position 5, so it is solid.
  g.mask = {0, 3, 5, 5, 7, 8};  // runs 0 clear, 3 solid, 2 clear, 0 solid, 2 clear, 1 solid
  struct Case {
    rt::Point p;
    bool hit;
  } cases[] = {{{0, 0}, true}, {{2.9, 0.5}, true}, {{3, 0}, false}, {{0, 1}, false}, {{2, 1}, false}, {{3.5, 1.5}, true}};
  for (const Case& c : cases) EXPECT_EQ(g.hits(c.p), c.hit) << "(" << c.p.x << ", " << c.p.y << ")";
}

TEST(GraphicHits, WithoutAMaskTheBoundsDecide) {
  rt::Graphic g;
  // The box runs from -10 to 10 and from -5 to 5. Its top left corner belongs to it, while x = 10
  // is already outside.
  g.bounds = {-10, -5, 20, 10};
  struct Case {
    rt::Point p;
    bool hit;
  } cases[] = {{{0, 0}, true}, {{-10, -5}, true}, {{9.9, 4.9}, true}, {{10, 0}, false}, {{0, -5.1}, false}};
  for (const Case& c : cases) EXPECT_EQ(g.hits(c.p), c.hit) << "(" << c.p.x << ", " << c.p.y << ")";
}

#ifdef ER_ASSET_DIR
TEST(ShippedArt, LoadsAtBothScales) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    rt::Library lib;
    // Catching the error here puts its text into the failure; FAIL then leaves the test, as there
    // is nothing loaded to check.
    try {
      rt::loadAssets(lib, ER_ASSET_DIR, scale);
    } catch (const rt::AssetError& e) {
      FAIL() << e.what();
    }
    const rt::SymbolDef* demo = lib.symbol("DemoStage");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->frameCount, 30);
    const rt::Graphic* wall = lib.graphic("demo/wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->srcW, 800 * scale);
    EXPECT_EQ(wall->srcH, 480 * scale);
  }
}

TEST(ShippedArt, LazyPagesDecodeOffTheDrawPathToTheSamePixelsAndComeAgainOnceLetGo) {
  // The eagerly loaded library is the reference: its pixels are there from the start and the lazy
  // pages are compared with them after each decoding.
  rt::Library eager, lazy;
  rt::loadAssets(eager, ER_ASSET_DIR, 1);
  rt::loadAssets(lazy, ER_ASSET_DIR, 1, rt::PageLoading::Lazy);
  const rt::Graphic* g = lazy.graphic("demo/wall");
  ASSERT_TRUE(g && g->texture);
  EXPECT_TRUE(g->texture->rgba.empty()) << "nothing decoded before it is drawn";
  // The page's size is known before its pixels are, so drawing can be set up without decoding
  // anything.
  EXPECT_GT(g->texture->width, 0);
  rt::RenderList list;
  rt::Sprite(g).render(list, {}, {}, rt::BlendMode::Normal);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.commands()[0].texture, g->texture) << "drawn from the page before its pixels are here";
  g->texture->ensureLoaded();  // decoded now, as the compositor asks for it
  // With the pixels at hand, fetch reports true.
  EXPECT_TRUE(g->texture->fetch());
  EXPECT_EQ(g->texture->rgba, eager.graphic("demo/wall")->texture->rgba);
  const uint32_t version = g->texture->version;
  g->texture->release();  // a renderer holds them now
  EXPECT_TRUE(g->texture->rgba.empty());
  g->texture->ensureLoaded();
  EXPECT_EQ(g->texture->rgba, eager.graphic("demo/wall")->texture->rgba) << "decoded again, the same";
  EXPECT_EQ(g->texture->version, version) << "the same pixels: a renderer's copy stays good";
}

// A screen left and come back to decodes its pages again: each time they are
// let go, their memory goes back to the system rather than staying with the
// allocator (which kept every page after the first).
TEST(ShippedArt, APageDecodedAgainGivesItsMemoryBackEachTimeItIsLetGo) {
#ifndef __GLIBC__
  GTEST_SKIP() << "measured through glibc's allocator";
#else
  rt::Library lib;
  rt::loadAssets(lib, ER_ASSET_DIR, 1, rt::PageLoading::Lazy);
  const rt::Texture& page = *lib.graphic("demo/wall")->texture;
  // Four bytes for each pixel. The page holds the whole 800 by 480 wall, so this is at least
  // 1536000 bytes, large enough to stand out from other allocations.
  const size_t bytes = static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 4;
  // fordblks counts the free bytes that the allocator is holding on to. A page that was freed but
  // not handed back to the system would make it grow by about the size of the page.
  const size_t heldBefore = mallinfo2().fordblks;
  // One round would not show the problem: glibc raises its threshold for separate mappings once
  // such a block is freed, so later pages may come from the heap, where freed memory can stay.
  for (int i = 0; i < 3; ++i) {
    page.ensureLoaded();
    // Makes sure that a page was really decoded; otherwise the memory check would pass without
    // having measured anything.
    ASSERT_TRUE(page.hasPixels());
    page.release();
    // A quarter of a page is allowed for small leftovers of decoding, well below what one retained
    // page would add.
    EXPECT_LT(mallinfo2().fordblks, heldBefore + bytes / 4) << "after decoding " << i + 1;
  }
#endif
}

TEST(ShippedArt, TheFirstScreenHasPagesOfItsOwnAndNoOtherPagesAreDecodedAtStart) {
  rt::Library lib;
  rt::loadAssets(lib, ER_ASSET_DIR, 2, rt::PageLoading::Lazy);
  const rt::Graphic* backdrop = lib.graphic("shell/study_backdrop");
  const rt::Graphic* wall = lib.graphic("demo/wall");
  ASSERT_TRUE(backdrop && wall);
  // The two must be on different textures for the rest to mean anything: on a shared page,
  // decoding the backdrop would bring in the wall as well.
  EXPECT_NE(backdrop->texture, wall->texture);
  backdrop->texture->ensureLoaded();
  EXPECT_FALSE(backdrop->texture->rgba.empty());
  EXPECT_TRUE(wall->texture->rgba.empty());
  // The start menu's page holds no room art.
  for (const auto& [name, graphic] : lib.graphics())
    if (graphic.texture == backdrop->texture) {
      // rfind with position 0 can match only at the very start, so this tests for the prefix
      // "shell/".
      EXPECT_EQ(name.rfind("shell/", 0), 0u) << name;
    }
}
#endif

}  // namespace

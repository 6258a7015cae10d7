// What every backend shares for the online extras: XML with pugixml, pictures
// from bytes with stb_image, and a picture as a node's content.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "components/pugi_xml.h"
#include "components/stb_pictures.h"
#include "core/picture_content.h"
#include "core/runtime.h"

namespace {

// A PNG of w × h pixels, one colour, made by hand: stored (uncompressed) deflate blocks.
std::string png(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto crc = [](const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : s) {
      c ^= ch;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  auto chunk = [&](const std::string& type, const std::string& body) { return be(static_cast<uint32_t>(body.size())) + type + body + be(crc(type + body)); };
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';
    for (int x = 0; x < w; ++x) raw += std::string{char(r), char(g), char(b), char(a)};
  }
  std::string z = "\x78\x01";
  uint32_t s1 = 1, s2 = 0;
  for (unsigned char ch : raw) s1 = (s1 + ch) % 65521, s2 = (s2 + s1) % 65521;
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n >= raw.size();
    z += char(last ? 1 : 0);
    z += std::string{char(n & 0xFF), char(n >> 8), char(~n & 0xFF), char((~n >> 8) & 0xFF)};
    z += raw.substr(at, n);
    at += n;
    if (last) break;
  }
  z += be((s2 << 16) | s1);
  std::string ihdr = be(static_cast<uint32_t>(w)) + be(static_cast<uint32_t>(h)) + std::string{8, 6, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}


// A PNG of w x h grey pixels whose image data inflates to `inflated` bytes of
// zeros: fixed-Huffman deflate, a zero and then runs of 258 copies of it.
std::string greyPngInflatingTo(int w, int h, size_t inflated) {
  std::string bits;  // one char per bit, first bit first
  auto put = [&](uint32_t code, int n, bool huffman) {
    // Huffman codes go most significant bit first, everything else least first.
    for (int i = 0; i < n; ++i) bits += char(huffman ? (code >> (n - 1 - i)) & 1 : (code >> i) & 1);
  };
  put(1, 1, false);    // the last block
  put(1, 2, false);    // fixed codes
  put(0x30, 8, true);  // the literal 0
  size_t out = 1;
  for (; out + 258 <= inflated; out += 258) {
    put(0xC5, 8, true);  // length 258
    put(0, 5, true);     // distance 1
  }
  for (; out < inflated; ++out) put(0x30, 8, true);
  put(0, 7, true);  // end of block
  std::string deflated;
  for (size_t i = 0; i < bits.size(); i += 8) {
    unsigned char byte = 0;
    for (size_t k = 0; k < 8 && i + k < bits.size(); ++k) byte |= static_cast<unsigned char>(bits[i + k] << k);
    deflated += char(byte);
  }
  uint32_t s1 = 1, s2 = 0;
  for (size_t i = 0; i < inflated; ++i) s2 = (s2 + s1) % 65521;
  auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  auto crc = [](const std::string& t) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : t) {
      c ^= ch;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto chunk = [&](const std::string& type, const std::string& body) {
    return be(static_cast<uint32_t>(body.size())) + type + body + be(crc(type + body));
  };
  std::string ihdr = be(static_cast<uint32_t>(w)) + be(static_cast<uint32_t>(h)) + std::string{8, 0, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", "\x78\x01" + deflated + be((s2 << 16) | s1)) + chunk("IEND", "");
}

}  // namespace

TEST(PugiXml, ReadsElementsTheirTextAndChildrenInOrder) {
  rt::PugiXml xml;
  auto r = xml.parse("<?xml version='1.0'?><games><A><data><n> One &amp; two </n><n><![CDATA[<b>]]></n></data></A>"
                     "<!-- a note --><B/><A><data/></A></games>",
                     1 << 20);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.root.name, "games");
  ASSERT_EQ(r.root.children.size(), 3u);
  EXPECT_EQ(r.root.children[0].children[0].childText("n"), "One & two") << "the first, trimmed, entities read";
  EXPECT_EQ(r.root.children[0].children[0].children[1].text, "<b>");
  EXPECT_EQ(r.root.children[2].name, "A");
  EXPECT_EQ(r.root.childText("missing"), "");
}

TEST(PugiXml, RefusesWhatIsNoDocumentAndWhatIsTooLarge) {
  rt::PugiXml xml;
  struct Case {
    const char* what;
    std::string text;
    size_t limit;
  };
  for (const Case& c : {Case{"unclosed", "<a><b></a>", 100}, Case{"text only", "hello", 100}, Case{"empty", "", 100},
                        Case{"junk after the root", "<a/>x<", 100},
                        Case{"over the limit", "<a>" + std::string(200, 'x') + "</a>", 100}}) {
    auto r = xml.parse(c.text, c.limit);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
  // An entity declared in the document is never expanded: no billion laughs, no outside files.
  auto r = xml.parse("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY l \"lol\">]><a>&e;&l;</a>", 1000);
  if (r.ok) {
    EXPECT_EQ(r.root.text.find("root:"), std::string::npos);
    EXPECT_EQ(r.root.text.find("lol"), std::string::npos);
  }
  // Deep nesting is cut at the depth asked for, not followed down.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  for (int i = 0; i < 100000; ++i) deep += "</d>";
  auto d = xml.parse(deep, 1 << 20, 3);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.root.children.at(0).children.at(0).children.at(0).children.size(), 0u);
}

TEST(StbPictures, DecodesPremultipliedAndRefusesWhatIsNoPictureOrTooLarge) {
  rt::PictureLimits limits{1 << 16, 64, 64 * 32};
  auto ok = rt::StbPictures::decodeNow(png(3, 2, 200, 100, 50, 128), limits);
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.picture.width, 3);
  EXPECT_EQ(ok.picture.height, 2);
  EXPECT_EQ(std::vector<uint8_t>(ok.picture.rgba.begin(), ok.picture.rgba.begin() + 4), (std::vector<uint8_t>{100, 50, 25, 128}));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string big = png(65, 1, 0, 0, 0, 255);
  for (const Case& c : {Case{"text", "<html>404</html>"}, Case{"empty", ""}, Case{"cut short", ok.ok ? png(8, 8, 1, 2, 3, 4).substr(0, 40) : ""},
                        Case{"wider than allowed", big}, Case{"more pixels than allowed", png(64, 33, 0, 0, 0, 255)},
                        Case{"more bytes than allowed", std::string(1 << 17, 'x')}}) {
    auto r = rt::StbPictures::decodeNow(c.bytes, limits);
    EXPECT_FALSE(r.ok) << c.what;
  }
}

TEST(StbPictures, AnswersAtTheNextTurnAndNeverOnceCancelled) {
  rt::Runtime rt;
  rt::StbPictures pictures([&rt](std::function<void()> fn) { rt.post(std::move(fn)); });
  int answered = 0;
  pictures.decode(png(2, 2, 9, 9, 9, 255), {}, [&](const rt::PictureResult& r) { answered += r.ok ? 1 : 100; });
  rt::PictureId gone = pictures.decode(png(2, 2, 9, 9, 9, 255), {}, [&](const rt::PictureResult&) { answered += 1000; });
  pictures.cancel(gone);
  EXPECT_EQ(answered, 0) << "never inside decode()";
  rt.turn(0);
  EXPECT_EQ(answered, 1);
}

TEST(PictureContent, DrawsTheDecodedPixelsAtItsSizeAndHitsWhereOpaque) {
  auto r = rt::StbPictures::decodeNow(png(4, 4, 0, 0, 255, 255), {});
  ASSERT_TRUE(r.ok);
  rt::PictureContent c(r.picture, 40, 20);
  EXPECT_EQ(c.bounds(), (rt::Rect{0, 0, 40, 20}));
  EXPECT_TRUE(c.hits({39, 19}));
  EXPECT_FALSE(c.hits({41, 5}));
  auto clear = rt::StbPictures::decodeNow(png(4, 4, 0, 0, 0, 0), {});
  EXPECT_FALSE(rt::PictureContent(clear.picture).hits({1, 1}));
}

// What the fuzz target found. A JPEG whose Huffman table claims more than 256
// codes overruns the decoder's table (the sanitizer build reports it): such a
// file is refused before the decoder reads it, fill bytes before its start
// marker or not; the seeds of the picture fuzz target keep both.
TEST(StbPictures, WhatTheFuzzTargetFoundIsRefusedOrMadeSafeBeforeDecoding) {
  const rt::PictureLimits limits;
  for (const char* seed : {"jpeg_table_of_too_many_codes.jpg", "jpeg_table_of_too_many_codes_after_fill.jpg"}) {
    std::ifstream f(std::string(ER_SOURCE_DIR) + "/tests/fuzz/corpus/picture/" + seed, std::ios::binary);
    ASSERT_TRUE(f) << seed;
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto r = rt::StbPictures::decodeNow(bytes, limits);
    EXPECT_FALSE(r.ok) << seed;
    EXPECT_NE(r.error.find("a JPEG table is damaged"), std::string::npos) << seed << ": " << r.error;
  }
  // An empty IDAT chunk before the data: the decoder copied nothing into no
  // buffer (the sanitizer build reports it); the picture is the same without it.
  std::string plain = png(3, 2, 200, 100, 50, 128);
  const size_t idat = plain.find("IDAT") - 4;
  const std::string empty("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);  // length 0, type, CRC of the type
  auto withEmpty = rt::StbPictures::decodeNow(plain.substr(0, idat) + empty + plain.substr(idat), limits);
  ASSERT_TRUE(withEmpty.ok) << withEmpty.error;
  EXPECT_EQ(withEmpty.picture.rgba, rt::StbPictures::decodeNow(plain, limits).picture.rgba);

  // A chunk claiming 2 GB in a few bytes: the decoder sized its buffer by the
  // claim before it found the bytes missing. Refused, nothing allocated.
  std::string cut = plain.substr(0, idat) + std::string("\x7f\xff\xff\xffIDAT\x78\x01", 10);
  auto claimed = rt::StbPictures::decodeNow(cut, limits);
  EXPECT_FALSE(claimed.ok);
  EXPECT_NE(claimed.error.find("cut short"), std::string::npos) << claimed.error;

  // Image data that inflates far past what its rows hold (16 x 16 grey needs
  // 272 bytes; this is 20 MB from 10 KB): the decoder inflated all of it.
  // Refused; the same kind of data inflating to what the rows need decodes.
  auto bomb = rt::StbPictures::decodeNow(greyPngInflatingTo(16, 16, 20u << 20), limits);
  EXPECT_FALSE(bomb.ok);
  EXPECT_NE(bomb.error.find("larger than the picture"), std::string::npos) << bomb.error;
  auto exact = rt::StbPictures::decodeNow(greyPngInflatingTo(16, 16, 16 * 17), limits);
  ASSERT_TRUE(exact.ok) << exact.error;
  EXPECT_EQ(exact.picture.width, 16);

  // A JPEG naming quantisation tables it never defines: the decoder scaled its
  // coefficients by whatever its memory held (the sanitizer build reported the
  // products running past int). Refused before decoding.
  std::ifstream dc(std::string(ER_SOURCE_DIR) + "/tests/fuzz/corpus/picture/jpeg_without_its_tables.jpg", std::ios::binary);
  ASSERT_TRUE(dc);
  auto missing = rt::StbPictures::decodeNow(
      std::string((std::istreambuf_iterator<char>(dc)), std::istreambuf_iterator<char>()), limits);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("a JPEG table is missing"), std::string::npos) << missing.error;

  std::ifstream good(std::string(ER_SOURCE_DIR) + "/tests/fuzz/corpus/picture/icon.jpg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(rt::StbPictures::decodeNow(bytes, limits).ok) << "a sound JPEG still decodes";
}

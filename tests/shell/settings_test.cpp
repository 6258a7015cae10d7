// The build-time settings file: what it must hold, and what it refuses with the
// file's name and the setting's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

// Writes JSON texts to temporary files, loads them with shell::loadSettings, and checks the values
// that come back or the message of the exception. This text is the accepted one. The refused texts
// are made from it by a single replacement, so one fault alone can cause the refusal, or are short
// texts that are no settings object at all.
const char* kGood = R"({
  "serviceHost": "https://service.invalid:8443/",
  "webHost": "http://publisher.invalid",
  "videoHost": "https://video.invalid",
  "videoId": "walkthrough",
  "featuredGameUrl": "https://store.invalid/details?id=featured.game",
  "storeId": "escape.room.invalid",
  "probeTimeoutMs": 6000
})";

fs::path write(const std::string& name, const std::string& text) {
  // The process id keeps test processes running side by side from overwriting each other's files.
  fs::path p = fs::temp_directory_path() / ("er-settings-" + std::to_string(::getpid()) + "-" + name + ".json");
  // The unnamed stream closes at the end of this statement, so the text is on disk before a caller
  // loads it.
  std::ofstream(p) << text;
  return p;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The text must contain `from`: otherwise find gives npos and replace throws std::out_of_range.
  // Only the first occurrence changes.
  text.replace(text.find(from), from.size(), to);
  return text;
}

}  // namespace

TEST(Settings, AGoodFileGivesEverySetting) {
  shell::Settings s = shell::loadSettings(write("good", kGood));
  // The file's host ends in a slash and the loaded one does not, so the path joined to it below
  // has no double slash.
  EXPECT_EQ(s.serviceHost, "https://service.invalid:8443");
  EXPECT_EQ(s.probeUrl(), "https://service.invalid:8443/amfphp/gateway.php");
  EXPECT_EQ(s.webPageUrl(), "http://publisher.invalid/ourapp_mobile.html");
  EXPECT_EQ(s.featuredGameUrl, "https://store.invalid/details?id=featured.game");
  EXPECT_DOUBLE_EQ(s.probeTimeoutMs, 6000);
}

TEST(Settings, WhatIsRefusedNamesTheFileAndTheSetting) {
  struct Case {
    const char* what;
    std::string text;
    const char* says;
  };
  // 1e308 still fits a double and is refused under the setting's name, while 1e400 is past the
  // range of a double and is reported by its own text.
  const std::vector<Case> cases = {
      {"a misspelt key", replaced(kGood, "\"probeTimeoutMs\"", "\"probeTimoutMs\""), "unknown setting \"probeTimoutMs\""},
      {"a key given twice", replaced(kGood, "\"storeId\"", "\"videoId\": \"x\", \"storeId\""), "given twice"},
      {"a host with a fragment", replaced(kGood, "https://video.invalid", "https://video.invalid#x"), "videoHost"},
      {"a host with a query", replaced(kGood, "http://publisher.invalid", "http://publisher.invalid?a=1"), "webHost"},
      {"a host with a path", replaced(kGood, "https://video.invalid", "https://video.invalid/v"), "videoHost"},
      {"a host with a user", replaced(kGood, "https://video.invalid", "https://me@video.invalid"), "videoHost"},
      {"a host that is no web address", replaced(kGood, "https://video.invalid", "file:///etc"), "videoHost"},
      {"a time limit beyond reason", replaced(kGood, "6000", "1e308"), "probeTimeoutMs"},
      {"a number beyond any", replaced(kGood, "6000", "1e400"), "1e400"},
      {"no time at all", replaced(kGood, "6000", "0"), "probeTimeoutMs"},
      {"a missing setting", replaced(kGood, "\"storeId\": \"escape.room.invalid\",", ""), "storeId"},
      {"not an object", "[1, 2]", "one JSON object"},
      {"not JSON", "{", "malformed JSON"},
  };
  for (const Case& c : cases) {
    fs::path p = write("bad", c.text);
    try {
      shell::loadSettings(p);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const std::runtime_error& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(p.string()), std::string::npos) << c.what << ": " << msg;
      EXPECT_NE(msg.find(c.says), std::string::npos) << c.what << ": " << msg;
    }
  }
  // A folder is not a settings file.
  try {
    // The folder exists, so this refusal cannot come from a missing path.
    shell::loadSettings(fs::temp_directory_path());
    ADD_FAILURE() << "a folder was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("not a settings file"), std::string::npos) << e.what();
  }
}

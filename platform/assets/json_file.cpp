#include "json_file.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "loader.h"

namespace rt {
namespace {

struct Container {
  bool isObject = false;
  std::string name;  // the key this container is the value of ("" at the top)
  std::set<std::string> keys;
  std::string lastKey;
};

std::string stripExceptionId(std::string what) {
  // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
  if (!what.empty() && what.front() == '[')
    if (auto p = what.find("] "); p != std::string::npos) what.erase(0, p + 2);
  return what;
}

}  // namespace

nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(displayName + ": cannot read the file");
  std::ostringstream all;
  all << in.rdbuf();  // in blocks, not byte by byte
  if (in.bad()) throw AssetError(displayName + ": cannot read the file");
  const std::string text = std::move(all).str();
  return parseJsonText(text, displayName);
}

nlohmann::json parseJsonText(const std::string& text, const std::string& displayName) {
  std::vector<Container> stack;
  auto containerName = [&stack]() -> std::string {
    if (stack.empty()) return {};
    return stack.back().isObject ? stack.back().lastKey : stack.back().name;
  };
  auto check = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        stack.push_back({event == E::object_start, containerName(), {}, {}});
        break;
      case E::object_end:
      case E::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case E::key: {
        Container& c = stack.back();
        std::string key = parsed.get<std::string>();
        if (!c.keys.insert(key).second)
          throw AssetError(displayName + ": key \"" + key + "\" given twice" +
                           (c.name.empty() ? std::string(" at the top level") : " in \"" + c.name + "\""));
        c.lastKey = std::move(key);
        break;
      }
      case E::value:
        break;
    }
    return true;
  };

  try {
    return nlohmann::json::parse(text, check);
  } catch (const nlohmann::json::parse_error& e) {
    throw AssetError(displayName + ": malformed JSON: " + stripExceptionId(e.what()));
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for any field (1e400) is refused with the file's name too.
    throw AssetError(displayName + ": " + stripExceptionId(e.what()));
  }
}

}  // namespace rt

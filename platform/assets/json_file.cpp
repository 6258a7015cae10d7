#include "json_file.h"

#include <fstream>
#include <set>
#include <vector>

#include "loader.h"

namespace rt {
namespace {

// One object or array still open during the parse; keys and lastKey are filled for objects only.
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

// Builds the document as the parser reads it, as nlohmann's own builder does,
// but stops at a key given twice in one object (which that builder would let
// overwrite the first). A third faster than watching every event through the
// parser's callback, which is kept for naming where the key was given twice.
class NoRepeatedKeys {
 public:
  using json = nlohmann::json;
  json root;
  bool repeated = false;

  bool null() { return put(nullptr); }
  bool boolean(bool b) { return put(b); }
  bool number_integer(json::number_integer_t v) { return put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v); }
  bool number_float(json::number_float_t v, const std::string&) { return put(v); }
  bool string(std::string& v) { return put(std::move(v)); }
  bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    open(json::object());
    return true;
  }
  bool key(std::string& k) {
    auto [at, fresh] = open_.back()->get_ref<json::object_t&>().try_emplace(std::move(k));
    if (!fresh) {
      repeated = true;
      return false;
    }
    slot_ = &at->second;
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open(json::array());
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  // The parser's own exception, of its own type (a parse error, or a number out of range).
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  // Where the next value goes: the top, the end of the open array, or the
  // slot of the open object's last key.
  json* place(json&& v) {
    if (open_.empty()) {
      root = std::move(v);
      return &root;
    }
    json* top = open_.back();
    if (top->is_array()) {
      top->push_back(std::move(v));
      return &top->back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  template <class V>
  bool put(V&& v) {
    place(json(std::forward<V>(v)));
    return true;
  }
  void open(json&& container) { open_.push_back(place(std::move(container))); }

  std::vector<json*> open_;
  json* slot_ = nullptr;
};

// The same document, every event watched: names where a key is given twice.
nlohmann::json parseNamingRepeats(const std::string& text, const std::string& displayName) {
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
  return nlohmann::json::parse(text, check);
}

}  // namespace

nlohmann::json readJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(displayName + ": cannot read the file");
  // In one go: the size, then the bytes (a stream's buffer copied into a
  // string stream goes through it a piece at a time, slowly in the browser).
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  if (size < 0) throw AssetError(displayName + ": cannot read the file");
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  if (!in || in.gcount() != size) throw AssetError(displayName + ": cannot read the file");
  return parseJsonText(text, displayName);
}

nlohmann::json parseJsonText(const std::string& text, const std::string& displayName) {
  try {
    NoRepeatedKeys doc;
    nlohmann::json::sax_parse(text, &doc);
    if (!doc.repeated) return std::move(doc.root);
    return parseNamingRepeats(text, displayName);  // throws, naming the key and where
  } catch (const nlohmann::json::parse_error& e) {
    throw AssetError(displayName + ": malformed JSON: " + stripExceptionId(e.what()));
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for any field (1e400) is refused with the file's name too.
    throw AssetError(displayName + ": " + stripExceptionId(e.what()));
  }
}

}  // namespace rt

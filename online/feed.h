#pragma once
// The more-games feed: one XML document whose root holds the category
// elements, each with a `data` element per game. The records of a category
// come in document order, from every occurrence of its element.

#include <string>
#include <string_view>
#include <vector>

#include "services/xml.h"

namespace online {

struct GameRecord {
  std::string game_name;        // shown under the picture
  std::string icon;             // the picture's address
  std::string goole_play_link;  // the store page, opened on a tap
  std::string id;               // the game's number, as the feed writes it
};

// The category element of a category digit "1" to "4"; "" for anything else.
std::string_view categoryElement(std::string_view digit);

// The category's records. A record whose picture or store address is not an
// http or https address is left out: nothing else is ever fetched or opened.
std::vector<GameRecord> categoryRecords(const rt::XmlElement& root, std::string_view digit);

// The id as the click counter receives it: the text read as a number and
// written in its shortest decimal form. Blank text is 0, and text that is no
// number is "NaN" (" 12 " is "12", "0x1A" is "26", "1e3" is "1000", "12a" is "NaN").
std::string counterId(std::string_view idText);

}  // namespace online

// The code box of Box 3: the focus rules of its three one-digit fields, what
// they refuse, the code that only opens once the three cards are turned, and
// the 500 ms before the box opens.
#include <gtest/gtest.h>

#include <string>

#include "puzzles/boards_scene.h"
#include "puzzles/code_box.h"

using fixture::PuzzleWorld;

namespace {

struct CodeBox : PuzzleWorld {
  explicit CodeBox(int cardsTurned = 3) : PuzzleWorld(std::string(puzzles::CodeBox::kClass)) {
    for (int s = 1; s <= cardsTurned; ++s) room::store().flag(room::Family::Seven, s) = true;
    room().bar = {"Crds", "Box3"};
    enter();
  }
  std::string text(int n) {
    rt::TextContent* f = rt::textFieldOf(node("txt" + std::to_string(n)));
    return f ? f->text() : "(none)";
  }
  std::string texts() { return text(1) + "|" + text(2) + "|" + text(3); }
  void tapField(int n) { tap("txt" + std::to_string(n)); }
};

}  // namespace

TEST(CodeBox, EachDigitMovesTheFocusToTheNextEmptyField) {
  CodeBox w;
  EXPECT_EQ(w.focus(), "txt1") << "the keyboard opens on the first field";
  w.type("7");
  EXPECT_EQ(w.texts(), "7||");
  EXPECT_EQ(w.focus(), "txt2");
  EXPECT_EQ(w.room().sounds, std::vector<std::string>{"type"});

  CodeBox back;
  back.tapField(3);
  EXPECT_EQ(back.focus(), "txt3");
  back.type("7");
  EXPECT_EQ(back.texts(), "||7");
  EXPECT_EQ(back.focus(), "txt1") << "past the last field the focus goes back to the first empty one";
  back.type("4");
  EXPECT_EQ(back.focus(), "txt2");
}

TEST(CodeBox, AllThreeFilledWithoutTheCodeCloseTheKeyboardAndATapClearsOneField) {
  CodeBox w;
  for (const char* d : {"1", "2", "3"}) w.type(d);
  EXPECT_EQ(w.texts(), "1|2|3");
  EXPECT_EQ(w.focus(), "") << "the keyboard closes";
  EXPECT_FALSE(room::store().txtEntr1);
  w.tapField(2);
  EXPECT_EQ(w.texts(), "1||3") << "only the tapped field is cleared";
  EXPECT_EQ(w.focus(), "txt2");
  w.type("9");
  EXPECT_EQ(w.texts(), "1|9|3");
  EXPECT_EQ(w.room().count("type"), 4);
}

TEST(CodeBox, OnlyDigitsAndOneOfThemEnterAField) {
  CodeBox w;
  w.type("a");
  w.type(" ");
  EXPECT_EQ(w.texts(), "||");
  EXPECT_TRUE(w.room().sounds.empty()) << "a refused character is no edit";
  EXPECT_EQ(w.focus(), "txt1");
  w.type("78");  // two characters in one edit, as a paste brings them
  EXPECT_EQ(w.texts(), "7||") << "the second is refused by the length";
  EXPECT_EQ(w.room().count("type"), 1);
}

TEST(CodeBox, SevenSevenSevenBeforeTheThirdCardIsTurnedDoesNothing) {
  CodeBox w(2);
  for (int i = 0; i < 3; ++i) w.type("7");
  EXPECT_EQ(w.texts(), "7|7|7");
  EXPECT_FALSE(room::store().txtEntr1);
  EXPECT_EQ(w.room().count("correct"), 0);
  EXPECT_EQ(w.focus(), "");
  w.settle(1000);
  EXPECT_EQ(w.host()->currentFrame(), 1);

  // The third card turned (in the Cards window), then back here: the fields
  // start empty and the code opens the box.
  w.leave();
  room::store().seven3 = true;
  w.enter();
  EXPECT_EQ(w.texts(), "||");
  for (int i = 0; i < 3; ++i) w.type("7");
  EXPECT_TRUE(room::store().txtEntr1);

  // Without leaving: a digit retyped runs the test again.
  CodeBox again(2);
  for (int i = 0; i < 3; ++i) again.type("7");
  room::store().seven3 = true;
  again.tapField(3);
  again.type("7");
  EXPECT_TRUE(room::store().txtEntr1);
}

TEST(CodeBox, TheCodeTakesTheCardsAndOpensTheBox500MsLater) {
  CodeBox w;
  w.type("7");
  w.type("7");
  EXPECT_FALSE(room::store().txtEntr1);
  w.type("7");
  EXPECT_TRUE(room::store().txtEntr1);
  EXPECT_EQ(w.room().sounds, (std::vector<std::string>{"type", "type", "type", "correct"}));
  EXPECT_EQ(w.room().bar, std::vector<std::string>{"Box3"}) << "the cards leave the bar";
  EXPECT_FALSE(w.room().item("Crds")->visible());

  // The fields refuse input at once; the box waits 500 ms without the lock.
  w.tapField(2);
  EXPECT_EQ(w.focus(), "");
  w.type("1");
  EXPECT_EQ(w.texts(), "7|7|7");
  w.settle(499);
  EXPECT_EQ(w.host()->currentFrame(), 1);
  EXPECT_FALSE(w.room().locked);
  w.settle(1);
  EXPECT_EQ(w.host()->currentFrame(), 2);
  EXPECT_TRUE(w.room().locked) << "the opening holds the room";
  w.settle(31 * 1000.0 / 30);
  EXPECT_EQ(w.host()->currentFrame(), 32);
  EXPECT_FALSE(w.room().locked);
  EXPECT_FALSE(w.host()->isPlaying());

  // The key icon waits there; later visits show the box open.
  w.tap("keyIcon2");
  EXPECT_EQ(w.room().sounds.back(), "collect");
  w.leave();
  w.enter();
  EXPECT_EQ(w.host()->currentLabel(), "end");
  EXPECT_EQ(w.node("txt1"), nullptr);
  EXPECT_EQ(w.focus(), "");
}

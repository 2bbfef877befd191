// The texts a scope holds by key: the last one read for each key, found
// among many (the table grows as keys come), and a key's note names the
// text as the file held it however many keys were read after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/loaded_values.h"

TEST(HeldKeyTexts, TheLastTextOfEachKeyAmongManyIsFound) {
  HeldKeyTexts held;
  EXPECT_FALSE(held.Find("a"));
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 1000; ++k) held.Set("key" + std::to_string(k), std::to_string(round * 10000 + k));
  held.Set("a long key whose name does not fit in a string's own room", "a text longer than that room too");
  for (int k = 0; k < 1000; ++k) {
    const auto text = held.Find("key" + std::to_string(k));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::to_string(10000 + k));
  }
  ASSERT_TRUE(held.Find("a long key whose name does not fit in a string's own room"));
  EXPECT_EQ(*held.Find("a long key whose name does not fit in a string's own room"),
            "a text longer than that room too");
  EXPECT_FALSE(held.Find("key1000"));
  EXPECT_FALSE(held.Find(""));
}

// A text replaced by a longer, a shorter and an empty one, the keys around
// it kept; a table made after one went starts empty, though it is lent the
// room the one before made.
TEST(HeldKeyTexts, AReplacedTextIsFoundWholeAndANewTableStartsEmpty) {
  {
    HeldKeyTexts held;
    held.Set("before", "1");
    held.Set("key", "12");
    held.Set("after", "3");
    for (const char* text : {"a text longer than the first", "short", "", "12345"}) {
      held.Set("key", text);
      ASSERT_TRUE(held.Find("key"));
      EXPECT_EQ(*held.Find("key"), text);
    }
    EXPECT_EQ(*held.Find("before"), "1");
    EXPECT_EQ(*held.Find("after"), "3");
  }
  HeldKeyTexts next;
  EXPECT_FALSE(next.Find("key"));
  EXPECT_FALSE(next.Find("before"));
  next.Set("after", "4");
  EXPECT_EQ(*next.Find("after"), "4");
}

TEST(HeldKeyTexts, ANoteNamesTheValueAsTheFileHeldIt) {
  std::vector<std::string> notes;
  {
    RefusedValuesScope scope(notes);
    double first = 0;
    std::string line = "  first= 1.50 ";
    ASSERT_TRUE(ReadKeyChecked(line, "  first=", first, {0, 10}));
    for (int k = 0; k < 300; ++k) {
      double v = 0;
      std::string other = "k" + std::to_string(k) + "=" + std::to_string(k);
      ReadKeyChecked(other, "k" + std::to_string(k) + "=", v, {0, 1000});
    }
    NoteHeldValue("first=", first, "1");
  }
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "first=1.50 (1 is used)");
}

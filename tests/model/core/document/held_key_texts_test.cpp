// The texts a scope holds by key: the last one read for each key, found
// among many (the table grows as keys come), and a key's note names the
// text as the file held it however many keys were read after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/loaded_values.h"

TEST(HeldKeyTexts, TheLastTextOfEachKeyAmongManyIsFound) {
  HeldKeyTexts held;
  EXPECT_EQ(held.Find("a"), nullptr);
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 1000; ++k) held.Set("key" + std::to_string(k), std::to_string(round * 10000 + k));
  held.Set("a long key whose name does not fit in a string's own room", "a text longer than that room too");
  for (int k = 0; k < 1000; ++k) {
    const std::string* text = held.Find("key" + std::to_string(k));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, std::to_string(10000 + k));
  }
  ASSERT_NE(held.Find("a long key whose name does not fit in a string's own room"), nullptr);
  EXPECT_EQ(*held.Find("a long key whose name does not fit in a string's own room"),
            "a text longer than that room too");
  EXPECT_EQ(held.Find("key1000"), nullptr);
  EXPECT_EQ(held.Find(""), nullptr);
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

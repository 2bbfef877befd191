/*
 * Checks the readers and writers of key lines and of the text and data blocks below them, all on
 * strings in memory. A reader's result says whether the key matched, and its output argument
 * carries the value, so the tests preset outputs to see what is left alone. For a block, ReadLine
 * takes the key line first and the same stream then goes to the block reader, which runs to the
 * end marker or the end of the input. The writers are held to their exact bytes, since line ends
 * on disk (LF) differ from those in the texts read back (CR LF).
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "core/document/key_value.h"
#include "core/document/number_text.h"

namespace {

// Blanks before the key are skipped on both sides, and what follows the matched part is free, so
// "page" matches "pageX=1". A key that carries its "=" is stricter: "fLow=" does not match
// "fLowW=1". Case counts, and an empty key matches nothing.
TEST(KeyValue, KeyMatchesIsAPrefixMatchAfterBlanks) {
  struct Case {
    const char* line;
    const char* key;
    bool matches;
  } cases[] = {{"   page=3", "page", true},  {"pageX=1", "page", true}, {"", "page", false},
               {"page=3", "", false},       {"   ", "page", false},    {"pag=3", "page", false},
               {"  fLowW=1", "fLow=", false}, {"  fLow=20", "  fLow=", true},
               // Keys longer than the part compared letter by letter.
               {" P_SPL.legend=1 2", " P_SPL.legend", true}, {" P_SPL.legenD=1", " P_SPL.legend", false},
               {" P_SPL.callOutText=", " P_SPL.callout", false}, {"P_SPL.le", "P_SPL.legend", false},
               {"P_SPL.lX", "P_SPL.lY", false}, {"P_SPL.lY", "P_SPL.lY", true}};
  for (const auto& c : cases) EXPECT_EQ(KeyMatches(c.line, c.key), c.matches) << c.line << " / " << c.key;
}

TEST(KeyValue, TokenReadersFillOnlyWhatTheLineHolds) {
  std::array<bool, 50> flags{};
  flags[10] = true;
  std::string line = "  radiator= 1 0 1";
  ASSERT_TRUE(ReadKeyBools(line, "radiator", flags));
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
  EXPECT_TRUE(flags[10]) << "entries beyond the line's values stay";

  // Four times as many values as places: the array's size bounds the reading, and the surplus is
  // dropped with the key still matched.
  std::string many = " radiator=";
  for (int i = 0; i < 200; ++i) many += " 1";
  std::array<bool, 50> all{};
  ASSERT_TRUE(ReadKeyBools(many, "radiator", all));
  for (bool f : all) EXPECT_TRUE(f);

  std::array<double, 2> d{7, 7};
  std::string other = " mDist=abc";
  EXPECT_FALSE(ReadKeyDoubles(other, "page", d));
  EXPECT_EQ(d[0], 7) << "a key that does not match leaves the outputs";
  // True here means only that the key matched; "abc" gives no number, so the caller's preset value
  // stands.
  ASSERT_TRUE(ReadKeyDoubles(other, "mDist", d));
  EXPECT_EQ(d[0], 7) << "a non-number leaves its output";

  int v[2] = {5, 5};
  std::string tabs = "\tnum=\t12 \t 13 extra";
  ASSERT_TRUE(ReadKeyInts(tabs, "num", v));
  EXPECT_EQ(v[0], 12);
  EXPECT_EQ(v[1], 13);
}

// Since keys match as prefixes, "show" also matches the line "showPhase=1". Without this rule a
// chain of reads over one line would set show to 1 as well.
TEST(KeyValue, AMatchedLineGivesLaterKeysNoValues) {
  std::string line = "  showPhase=1";
  bool showPhase = false;
  bool show = false;
  ASSERT_TRUE(ReadKeyBool(line, "showPhase", showPhase));
  EXPECT_TRUE(showPhase);
  EXPECT_TRUE(ReadKeyBool(line, "show", show)) << "the key still matches";
  EXPECT_FALSE(show) << "but gets no value";
}

TEST(KeyValue, PenReadsEachTokenPresent) {
  TPen pen{1, 2, 3};
  std::string line = "  zCurveMag=255";
  // One token for three fields: the first becomes 255, while 2 and 3 stay as they were preset.
  ASSERT_TRUE(ReadKeyPen(line, "zCurveMag", pen));
  EXPECT_EQ(pen, (TPen{255, 2, 3}));
  std::ostringstream out;
  WriteKeyPen(out, " zCurveMag", TPen{16711680, 2, 1});
  EXPECT_EQ(out.str(), " zCurveMag=16711680 2 1\n");
}

// These texts come back unchanged because their line ends are already CR LF, the form the reader
// joins lines with. "trailing" followed by a line end keeps it, and a lone "}" is text here, not
// the end of a block.
TEST(KeyValue, TextsRoundTripAndEndAtEndOfFile) {
  struct Case {
    std::string text;
  } cases[] = {{"ab\r\ncd"}, {""}, {"one"}, {"trailing\r\n"}, {"}"}};
  for (const auto& c : cases) {
    std::ostringstream out;
    WriteKeyString(out, " nickName", c.text, " ");
    std::istringstream in(out.str());
    std::string first;
    ASSERT_TRUE(ReadLine(in, first));
    std::string got = "unchanged";
    ASSERT_TRUE(ReadKeyString(first, in, "nickName", got));
    EXPECT_EQ(got, c.text);
    EXPECT_EQ(first, " nickName=") << "the key line is left as it was";
  }
  std::ostringstream two;
  WriteKeyString(two, " author", "ab\r\ncd", " ");
  EXPECT_EQ(two.str(), " author=\nab\ncd\n <##++--ENDOFSTRING--++##> \n");

  // With no end marker the text runs to the end of the input and the read still succeeds.
  std::istringstream unterminated("ab\ncd");
  std::string text;
  ASSERT_TRUE(ReadKeyString(" author=", unterminated, "author", text));
  EXPECT_EQ(text, "ab\r\ncd");
}

// A run of CRs closed by an LF is one line end, while without the LF each CR ends a line of its
// own. So "b=2\r\r\nc=3" holds two lines, but "b=2\r\rc=3" has an empty one between them. A line
// end at the very end of the text adds no further line.
TEST(KeyValue, LinesEndAtLfCrLfAndLoneCrAlike) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"a=1\r\nb=2\r\r\nc=3\n\nlast", {"a=1", "b=2", "c=3", "", "last"}},
      {"a=1\rb=2\r\rc=3\r", {"a=1", "b=2", "", "c=3"}},  // old Mac files, a blank line kept
      {"a\r\r\r\nb\r\n\rc", {"a", "b", "", "c"}},
      {"\r", {""}},
      {"\r\r", {"", ""}},
      {"", {}},
      {"x", {"x"}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    std::string line;
    Lines streamed;
    while (ReadLine(in, line)) streamed.push_back(line);
    EXPECT_EQ(streamed, c.lines) << testing::PrintToString(c.text);
    EXPECT_TRUE(in.eof());

    TextLines split(c.text);
    Lines taken;
    for (std::string_view part; split.Next(part);) taken.emplace_back(part);
    EXPECT_EQ(taken, c.lines) << testing::PrintToString(c.text);
  }
}

TEST(KeyValue, CrOnlyTextsReadLikeLfTexts) {
  std::istringstream in(" nickName=\rab\r\rcd\r <##++--ENDOFSTRING--++##> \r next=1\r");
  std::string first;
  ASSERT_TRUE(ReadLine(in, first));
  std::string text;
  ASSERT_TRUE(ReadKeyString(first, in, "nickName", text));
  // The two CRs after "ab" leave an empty line, which the text keeps; the CR before the marker's
  // line adds none.
  EXPECT_EQ(text, "ab\r\n\r\ncd");
  ASSERT_TRUE(ReadLine(in, first));
  EXPECT_EQ(first, " next=1");
}

TEST(KeyValue, WhatStandsBeforeAnEndMarkerOnItsLineIsRead) {
  // Hand-edited files put the marker after the last line's text; the
  // marker's own indent is no text.
  struct Case {
    const char* lines;
    const char* text;
  } cases[] = {
      {"DriveRack EQ 1<##++--ENDOFSTRING--++##> \n", "DriveRack EQ 1"},
      {"ab\ncd <##++--ENDOFSTRING--++##>\n", "ab\r\ncd "},
      {"ab\n   <##++--ENDOFSTRING--++##> \nnext=1\n", "ab"},
      {"<##++--ENDOFSTRING--++##>\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::istringstream in(c.lines);
    std::string got;
    ASSERT_TRUE(ReadKeyString("   nickName=", in, "nickName", got));
    EXPECT_EQ(got, c.text);
    std::string after;
    // The rest of the marker's line is consumed too, so a further line is found only in the case
    // that has "next=1".
    EXPECT_EQ(ReadLine(in, after), std::string(c.lines).find("next=1") != std::string::npos);
  }
  // The same holds for data blocks: the 4 that touches the marker is still read as a number.
  std::istringstream data("1 2\n3 4<##++--ENDOFDATA--++##>\nnext=1\n");
  std::vector<double> got;
  ASSERT_TRUE(ReadKeyData("spl=", data, "spl", got));
  EXPECT_EQ(got, (std::vector<double>{1, 2, 3, 4}));
  std::string after;
  ASSERT_TRUE(ReadLine(data, after));
  EXPECT_EQ(after, "next=1");
}

TEST(KeyValue, DataBlocksReadEveryNumber) {
  std::ostringstream out;
  const double values[] = {1.5, -2, 3e-7};
  WriteKeyData(out, "  spl", values, "  ");
  // One number a line, the marker after its indent and a blank, as the
  // snapshot store writes its data blocks.
  EXPECT_EQ(out.str(), "  spl=\n" + FmtE9(1.5).str() + "\n" + FmtE9(-2).str() + "\n" + FmtE9(3e-7).str() + "\n  " +
                           std::string(kEndOfData) + " \n");
  std::istringstream in(out.str());
  std::string first;
  ReadLine(in, first);
  std::vector<double> got;
  ASSERT_TRUE(ReadKeyData(first, in, "spl", got));
  EXPECT_EQ(got, (std::vector<double>{1.5, -2, 3e-7}));
  std::istringstream cut("1 2\n3");
  // The vector still holds the three values of the read before; the result shows that they are
  // replaced, not added to. The missing marker loses nothing, not even the last number.
  ASSERT_TRUE(ReadKeyData("spl=", cut, "spl", got));
  EXPECT_EQ(got, (std::vector<double>{1, 2, 3}));
}

TEST(KeyValue, ListWritersWriteTheirValuesOnTheKeyLine) {
  std::ostringstream out;
  WriteKeyInts(out, "  release", {6, 34, 0, 20080813});
  WriteKeyBools(out, "    showh", std::array<bool, 3>{true, false, true});
  WriteKeyDoubles(out, "    dX", std::array<double, 2>{0.5, -1});
  // Single blanks part the values and none follows the last; the key's indent is written as given,
  // bools as 1 or 0 and doubles with nine decimals.
  EXPECT_EQ(out.str(),
            "  release=6 34 0 20080813\n    showh=1 0 1\n    dX=5.000000000e-01 -1.000000000e+00\n");
}

// A text is written line by line as the readers split it: a lone CR ends a
// line on disk too.
TEST(KeyValue, TextsAreWrittenByTheLineEndRule) {
  const struct {
    const char* text;
    const char* written;
    const char* read;
  } cases[] = {
      {"a\rb", "a\nb\n", "a\r\nb"},
      {"a\r\r\nb", "a\nb\n", "a\r\nb"},
      {"a\n", "a\n\n", "a\r\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    WriteKeyString(out, " t", c.text, " ");
    EXPECT_EQ(out.str(), std::string(" t=\n") + c.written + " <##++--ENDOFSTRING--++##> \n") << c.text;
    std::istringstream in(out.str());
    std::string first, got;
    ASSERT_TRUE(ReadLine(in, first));
    ASSERT_TRUE(ReadKeyString(first, in, "t", got));
    EXPECT_EQ(got, c.read) << c.text;
  }
}

}  // namespace

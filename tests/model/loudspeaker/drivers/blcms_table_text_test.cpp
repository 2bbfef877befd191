// The Bl(x) and Cms(x) tables as the table editor shows them.
#include <gtest/gtest.h>

#include <limits>

#include "loudspeaker/drivers/blcms_table_text.h"
#include "loudspeaker/drivers/ts_nonlin.h"

namespace {

TEST(lsdlg_blcms_text, CaptionsAndLinesFollowTheDisplayFlags) {
  TTSNonLinModel m;
  m.refBl = 5;
  m.refCms = 0.001;
  m.ImportBl({"-2 4.5", "2 5"});
  m.ImportCms({"-2 0.5", "1 1"});  // mm/N
  ASSERT_EQ(m.n_Bl_user, 2);
  ASSERT_EQ(m.n_Cms_user, 2);
  EXPECT_EQ(BlTableCaption(m), "Bl(x) [N/A]");
  EXPECT_EQ(BlTableText(m), "-2.00 \t4.500\n2.00 \t5.000\n");
  m.blRelative = true;
  EXPECT_EQ(BlTableCaption(m), "Bl(x) rel. Bl @ 0mm");
  EXPECT_EQ(BlTableText(m), "-2.00 \t0.900\n2.00 \t1.000\n");

  struct Case {
    bool relative, inverse;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {true, true, "1/Cms(x) rel. 1/Cms @ 0mm", "-2.00 \t2.0000\n1.00 \t1.0000\n"},
      {true, false, "Cms(x) rel. Cms @ 0mm", "-2.00 \t0.5000\n1.00 \t1.0000\n"},
      {false, true, "1/Cms(x) [N/mm]", "-2.00 \t2.00000\n1.00 \t1.00000\n"},
      {false, false, "Cms(x) [mm/N]", "-2.00 \t0.50000\n1.00 \t1.00000\n"},
  };
  for (const Case& c : cases) {
    m.cmsRelative = c.relative;
    m.cmsAsStiffness = c.inverse;
    EXPECT_EQ(CmsTableCaption(m), c.caption);
    EXPECT_EQ(CmsTableText(m), c.text) << c.caption;
  }
}

TEST(lsdlg_blcms_text, EmptyTablesAndTypedLines) {
  TTSNonLinModel m;
  EXPECT_EQ(BlTableText(m), "");
  EXPECT_EQ(CmsTableText(m), "");
  m.ImportBl(TableLines(""));
  EXPECT_EQ(m.n_Bl_user, 0);
  EXPECT_EQ(TableLines("1 2\r\n3 4\r5 6\n\n7 8"),
            (std::vector<std::string>{"1 2", "3 4", "5 6", "", "7 8"}));
  // A full table: every point shown, nothing cut.
  std::vector<std::string> lines;
  for (int i = 0; i < TTSNonLinModel::kTable; ++i) lines.push_back(std::to_string(-150 + 0.25 * i) + " 5");
  m.ImportBl(lines);
  EXPECT_EQ(m.n_Bl_user, TTSNonLinModel::kTable);
  EXPECT_EQ(TableLines(BlTableText(m)).size(), static_cast<std::size_t>(TTSNonLinModel::kTable));
}

// Validating the text as shown keeps every stored point exactly, although the
// relative display rounds them; an edited line alone takes its new value.
TEST(lsdlg_blcms_text, UnchangedLinesKeepTheirPoints) {
  TTSNonLinModel m;
  m.refBl = 6.7;
  m.refCms = 0.00071;
  ASSERT_TRUE(m.ImportBl({"-5 5", "0 7.5", "5 6"}));
  ASSERT_TRUE(m.ImportCms({"-5 0.5", "0 0.7", "5 0.55"}));
  m.blRelative = true;
  m.cmsRelative = true;
  const auto bl = m.blUser;
  const auto cms = m.cmsUser;
  // Read back without the shown lines, the rounding would move them.
  TTSNonLinModel rounded = m;
  ASSERT_TRUE(rounded.ImportBl(TableLines(BlTableText(m))));
  EXPECT_NE(rounded.blUser[0], 5);

  std::string why;
  ASSERT_TRUE(m.ImportBl(TableLines(BlTableText(m)), &why, ShownBlLines(m)));
  ASSERT_TRUE(m.ImportCms(TableLines(CmsTableText(m)), &why, ShownCmsLines(m)));
  EXPECT_EQ(m.blUser, bl);
  EXPECT_EQ(m.cmsUser, cms);
  EXPECT_EQ(m.blUser[0], 5);
  EXPECT_EQ(m.cmsUser[0], 0.0005);

  std::vector<std::string> lines = TableLines(BlTableText(m));
  lines[1] = "0 1,2";
  ASSERT_TRUE(m.ImportBl(lines, &why, ShownBlLines(m)));
  EXPECT_EQ(m.blUser[0], 5);
  EXPECT_DOUBLE_EQ(m.blUser[1], 1.2 * 6.7);
  EXPECT_EQ(m.blUser[2], 6);
}

// A shown line stands for its stored point only while that point fits the
// limits a typed line is held to: a stored Bl of inf, shown as "inf", is
// not validated back.
TEST(lsdlg_blcms_text, ShownLinesAreHeldToTheLimitsToo) {
  TTSNonLinModel m;
  ASSERT_TRUE(m.ImportBl({"-5 5", "0 6", "5 5"}));
  m.blUser[1] = std::numeric_limits<double>::infinity();
  const auto shown = ShownBlLines(m);
  std::string why;
  EXPECT_FALSE(m.ImportBl(TableLines(BlTableText(m)), &why, shown));
  EXPECT_EQ(why, "Line 2: the Bl (N/A) must lie above 0 and below 100");
  for (const char* typed : {"0 inf", "inf 5", "0 nan", "0 1e400", "0 0"}) {
    EXPECT_FALSE(m.ImportBl({"-5 5", typed}, &why)) << typed;
    EXPECT_FALSE(m.ImportCms({"-5 0.5", typed}, &why)) << typed;
  }
  m.cmsAsStiffness = true;
  EXPECT_FALSE(m.ImportCms({"0 inf"}, &why));
}

// An excursion typed twice keeps its one point when both lines say the same;
// given another value it refuses the table, which is left as it was.
TEST(lsdlg_blcms_text, AnExcursionTypedTwiceWithAnotherValueIsRefused) {
  TTSNonLinModel m;
  ASSERT_TRUE(m.ImportBl({"-5 5", "0 6", "0.0 6", "5 5"}));
  EXPECT_EQ(m.n_Bl_user, 3);
  std::string why;
  EXPECT_FALSE(m.ImportBl({"-5 5", "0 6", "5 5", "", "0 7"}, &why));
  EXPECT_EQ(why, "Line 5: the excursion of line 2 is given another value");
  EXPECT_EQ(m.n_Bl_user, 3);
  EXPECT_EQ(m.blUser[1], 6);
  EXPECT_FALSE(m.ImportCms({"1 0.5", "1 0.6"}, &why));
  EXPECT_EQ(why, "Line 2: the excursion of line 1 is given another value");
}

}  // namespace

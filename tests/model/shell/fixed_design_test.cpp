#include "shell/fixed_design.h"
#include "shell_test_support.h"

#include "core/components/component_array.h"

TEST(FixedDesign, ReadsFilesWithAndWithoutHeaderLine) {
  RecordingContext ctx;
  const std::string dir = MakeTestDir("fixed");
  const std::string body = "{\n nickName=\nTemplates of mine\n <##++--ENDOFSTRING--++##> \n Component 21\n {\n"
                           "  release=6 34 0 20080813\n  pt[0]=14 10\n  {\n   val=4.700000000e+00\n  }\n }\n}\n";
  WriteBytes(dir + "/with.kav", "GenFilter\n" + body);
  WriteBytes(dir + "/without.kav", body);
  WriteBytes(dir + "/crlf.kav", "{\r\n nickName=\r\nCR LF\r\n <##++--ENDOFSTRING--++##> \r\n}\r\n");
  for (const char* name : {"with.kav", "without.kav"}) {
    SCOPED_TRACE(name);
    TGenFilter d(ctx, false);
    d.nickName = "Templates";
    ASSERT_TRUE(ReadFixedDesign(d, dir + "/" + name));
    EXPECT_EQ(d.nickName, "Templates of mine");
    EXPECT_EQ(d.components.list(CL_ALL).size(), 1u);
    EXPECT_EQ(d.projectDir, dir + "/");
    EXPECT_NE(d.matrices, nullptr);
  }
  TGenFilter crlf(ctx, false);
  ASSERT_TRUE(ReadFixedDesign(crlf, dir + "/crlf.kav"));
  EXPECT_EQ(crlf.nickName, "CR LF");

  // A missing or empty file leaves the name given before reading.
  TGenFilter missing(ctx, false);
  missing.nickName = "Scratch pad";
  EXPECT_FALSE(ReadFixedDesign(missing, dir + "/none.kav"));
  EXPECT_EQ(missing.nickName, "Scratch pad");
  WriteBytes(dir + "/empty.kav", "");
  EXPECT_TRUE(ReadFixedDesign(missing, dir + "/empty.kav"));
  EXPECT_EQ(missing.nickName, "Scratch pad");
}

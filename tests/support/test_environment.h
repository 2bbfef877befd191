#pragma once
#include <string>

// The test mains call this first: it points the program's directories into
// the build tree, so no test touches the user's home, and gives every test
// folders of its own. ctest cannot hand a discovered test more than one
// environment entry, so the mains set the variables themselves.
//
// ctest runs tests side by side, and one test may run at the same time in
// two ctest entries of its binary (a discovered test and a run under another
// locale or filter, which names itself in QUENOR_TEST_RUN). So each test
// gets, emptied when it starts:
//   <build>/test-tmp/[<run>/]<Suite>.<Test>/temp    QUENOR6TEMP
//   <build>/test-tmp/[<run>/]<Suite>.<Test>/config  XDG_CONFIG_HOME
//   <build>/test-output/[<run>/]<Suite>/<Test>/     TestOutputDir()
void InstallTestEnvironment();

// The running test's folder for kept output (pictures to look at, printed
// PDFs, rendered pages); created on first use.
std::string TestOutputDir();
// A file in it; the path is printed so that a run lists what it wrote.
std::string TestOutputPath(const std::string& file);

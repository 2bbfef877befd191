// The recent-files list: read, one file added, the menu built and the list
// written back.
#include "fuzz_support.h"
#include "shell/recent_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSession& session = Session();
  const std::string path = session.writeFile("recent.kav", AsText(data, size));
  RecentFiles recent;
  recent.LoadRecentFiles(path);
  recent.AddRecentFile(path);
  recent.BuildRecentFilesMenu();
  recent.SaveRecentFiles(session.file("recent-out.kav"));
  return 0;
}

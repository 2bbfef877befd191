// The emulator's audio settings file: read (the header line first, as at
// start-up), written, read again; the second reading keeps every value.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/document/key_value.h"
#include "tools/emulator/emulator_inout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string header;
  ReadLine(in, header);
  TEmulatorInOut io;
  io.LoadSettings(in, nullptr);
  std::ostringstream first;
  io.SaveSettings(first);
  std::istringstream again(first.str());
  ReadLine(again, header);
  TEmulatorInOut second;
  second.LoadSettings(again, nullptr);
  std::ostringstream text;
  second.SaveSettings(text);
  if (text.str() != first.str()) std::abort();
  return 0;
}

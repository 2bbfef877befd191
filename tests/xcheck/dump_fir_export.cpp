// fir_export <path>: the default FIR block's taps (513, 500-1000 Hz,
// Hamming, 48 kHz) written by the filter dialog's export.
#include <iostream>
#include <string>
#include <vector>

#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/headless_context.h"
#include "dsp/gs_block.h"
#include "dsp/gs_config_logic.h"
#include "dump_registry.h"

namespace {

int DumpFirExport(const std::vector<std::string>& args) {
  if (!ArgumentsFit(args, 1, "fir_export <path>")) return 2;
  StreamPrompter prompter;
  HeadlessContext context(AppPaths::FromEnvironment("."), prompter);
  TGenFilter design(context, false);
  TGsComponent block(&design);
  // SelectKind() takes no argument, so the kind has to be in data[0] before the call; DesignTaps()
  // then works on block.fir.
  block.data[0].gsType = 12;
  block.SelectKind();
  if (!block.fir.DesignTaps()) return 1;
  // An empty string means the file was written. A failed write ends with status 1, as a failed
  // design does, and wrong arguments with 2.
  const std::string error = WriteFirTaps(args[0], block.fir.taps, block.fir.N);
  if (!error.empty()) std::cerr << error << '\n';
  return error.empty() ? 0 : 1;
}

const DumpRegistration registration("fir_export", DumpFirExport);

}  // namespace

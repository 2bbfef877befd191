// The import as the driver editor runs it: file, unit, messages, update.
#include "core/document/app_context.h"
#include "core/document/data_file.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "core/document/update_codes.h"
#include "ts_driver_component.h"
#include "ts_import.h"

bool ImportUnitFile(TTSDriverComponent& driver, ImportKind kind, const std::string& path) {
  if (!driver.owner) return false;
  Prompter& prompter = driver.context().prompter();
  const std::string caption = ImportCaption(kind);
  std::string bytes;
  // One byte past the text limit tells a too large file from a full one.
  const DataFileRead read = ReadDataFile(path, bytes, kMaxImportTextBytes + 1);
  if (!read && read.error != DataFileError::TooLarge) {
    prompter.warning("Cannot open \"" + path + "\"", caption);
    return false;
  }
  ImportResult result;
  if (read.error == DataFileError::TooLarge) {
    result.refusal = ImportResult::Refusal::TooLarge;
  } else {
    result = parseImport(kind, bytes);
  }
  if (result.refused()) {
    prompter.warning(ImportRefusalText(result, path), caption);
    return false;
  }
  if (ImportReadsNothing(result)) {
    // Nothing to write: the unit, its file name and the design stay as they were.
    prompter.warning(NothingImportedText(result, path), caption);
    return false;
  }
  const auto skipped =
      applyImport(driver.unit(), kind, result, path, [&driver](int i) { driver.ParameterChanged(i); });
  if (!skipped.empty()) prompter.warning(NotImportedText(skipped), caption);
  driver.Compute(nullptr);
  driver.owner->modified = true;
  driver.context().postUpdate(UPD_RESIMULATE_GRAPHS);
  return true;
}

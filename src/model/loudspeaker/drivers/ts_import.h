#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TTSSpeaker;

// Reading driver parameters measured by other programs into a T/S unit: the
// text parameter files of Praxis, Klippel and CLIO and the binary unit file
// of Quenor 5.25 and older. The parsers only read bytes; applyImport writes
// what they found into a unit.

enum class ImportKind { Praxis, Klippel, Clio, OldBinary };

struct ImportAssignment {
  int parameter = 0;  // TTSSpeaker::Param
  double value = 0;
  int line = 0;        // 1-based; 0 for the binary file
  bool qRule = false;  // Qts: raise Qes and Qms above it
  std::string key;     // as the file wrote it, in lower case; empty for the binary file
};

// A key that matched but whose value is not used.
struct ImportSkipped {
  std::string key;
  int line = 0;
  std::string reason;  // "not a number: ...", "not a finite number", "outside its limits", "given again on line N"
};

struct ImportResult {
  enum class Refusal { None, NotPraxis, NotText, TooLarge, NotOldUnit };
  Refusal refusal = Refusal::None;
  int refusalLine = 0;  // the line with a NUL byte
  std::vector<ImportAssignment> assignments;  // in file order
  bool hasNames = false;
  std::string manufacturer;
  std::string model;
  std::vector<ImportSkipped> notImported;
  bool refused() const { return refusal != Refusal::None; }
};

// Text files larger than this are not parameter files.
inline constexpr std::size_t kMaxImportTextBytes = std::size_t{1} << 20;

ImportResult parsePraxis(std::string_view bytes);
ImportResult parseKlippel(std::string_view bytes);
ImportResult parseClio(std::string_view bytes);
ImportResult parseOldBinary(std::string_view bytes);
ImportResult parseImport(ImportKind kind, std::string_view bytes);

// The import's message-box caption.
std::string ImportCaption(ImportKind kind);
// The refusal in the user's words; sourceName is the file as the user named it.
std::string ImportRefusalText(const ImportResult& result, const std::string& sourceName);

// Writes the result into the unit and returns the values that were not
// imported (appended to result.notImported's entries). Text imports clear
// every `fixed`, store and fix each value in file order calling
// parameterChanged(index) after each (the binary import fixes all 24 and
// calls nothing), then zero Pmax, Xmax, hg and lvc and rename the unit's
// file after the source ("<dir>/<base>.unt", "<dir>/<base>_r6.unt").
std::vector<ImportSkipped> applyImport(TTSSpeaker& unit, ImportKind kind, const ImportResult& result,
                                       const std::string& sourcePath,
                                       const std::function<void(int)>& parameterChanged);

// Whether an accepted file gave nothing to write: no value and no name.
bool ImportReadsNothing(const ImportResult& result);
// The warning of such a file: "No parameter was imported from "<source>"."
// and the values that were not imported, when there were any.
std::string NothingImportedText(const ImportResult& result, const std::string& sourceName);

// One warning naming every value not imported, or empty.
std::string NotImportedText(const std::vector<ImportSkipped>& skipped);

// The unit file name an import gives: the source's directory and base name
// with suffix (".unt" or "_r6.unt").
std::string ImportedUnitName(const std::string& sourcePath, std::string_view suffix);

class TTSDriverComponent;
// The editor's import: reads the file, writes the driver's current unit
// (dependency rules through the driver), warns about what was not imported
// or why the file was refused, then computes the driver, marks the design
// modified and posts a resimulation. True when the unit was written; a file
// that gave nothing to write (ImportReadsNothing) changes nothing and marks
// nothing modified.
bool ImportUnitFile(TTSDriverComponent& driver, ImportKind kind, const std::string& path);

#pragma once
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/components/comp.h"
#include "core/circuit/complex.h"
#include "loudspeaker/radiation/driver_hf_model.h"
#include "core/document/loaded_values.h"
#include "ts_nonlin.h"

class TComponentBase;
class TData;

// One Thiele/Small driver unit: its 24 parameters, maker and model, voice
// coil heating, creep model, acoustic delay, optional measured mid/high
// frequency response and non-linear Bl(x)/Cms(x) model. Each unit lives in
// its own driver file (".unt").
class TTSSpeaker {
 public:
  enum Param : int {
    kRe = 0, kLe, kReb, kLeb, kKe, kFs, kQms, kQes, kQts, kRms, kMmd, kMms, kCms, kLambdaS,
    kVas, kSd, kBl, kPmax, kXmax, kHg, kLvc, kKappa, kTmin, kTmax, kParamCount
  };
  static constexpr int kPoints = 1000;
  // What the unit editor's fields allow; a file's value outside is refused.
  static constexpr ValueRange kAcDelayRange{-0.01, 0.01};       // s
  static constexpr ValueRange kHfDelayRange{-0.01, 0.01};       // s
  static constexpr ValueRange kHfFreqRange{100, 2000};          // Hz
  static constexpr ValueRange kHfOffsetRange{-100, 200};        // dB
  static constexpr ValueRange kVcHeatIncrementRange{0, 200};    // K
  static constexpr ValueRange kVcHeatCoeffRange{0, 0.02};       // 1/K
  static constexpr ValueRange kVcHeatKperWRange{0, 100};        // K/W
  // The tolerance parameter i may be given (Cms may grow by 100 % and
  // shrink by 80 %, the others move by 50 %).
  static ToleranceLimits ToleranceLimitsOf(int i);

  using HFModel = DriverHFModel;
  static_assert(HFModel::kPoints == kPoints);

  struct LoadResult {
    bool opened = false;     // the file could be read at all
    bool unitRead = false;   // text or binary form read
    bool wasBinary = false;  // the old binary form was imported
    bool hfRead = false;     // the HF curve file was read
  };

  // A default unit (Create); owner is the owning driver component.
  explicit TTSSpeaker(TComponentBase* owner);
  ~TTSSpeaker();
  TTSSpeaker(const TTSSpeaker&) = delete;
  TTSSpeaker& operator=(const TTSSpeaker&) = delete;

  static std::unique_ptr<TTSSpeaker> CreateFromFile(TComponentBase* owner, const std::string& name);

  // Writes the text form atomically; false (with a warning, nothing else
  // changed) when the file cannot be written or is one of the program's own
  // files.
  bool SaveToFile(const std::string& name);
  LoadResult LoadFromFile(const std::string& name);
  // The text form, for files and undo copies. Without relativeNames the
  // HF file name is written as held (the unit's own state, independent of
  // where the project lives).
  void WriteText(std::ostream& out, bool relativeNames = true) const;
  // Returns how many of the lines read are a unit's own (the release stamp
  // aside): 0 means the text is no driver unit. A unit text that ends
  // without its closing brace is noted as kEndsEarlyNote (loaded_values.h),
  // with the line it ends at and the parameters it did not give.
  int ReadText(std::istream& in);
  static constexpr const char* kEndsEarlyNote = "the file ends early, without the unit's closing brace";
  // The value the unit uses for a number key of its file ("Re.val"), as
  // the file writes it; empty for a key that names no number.
  std::string UsedValueText(std::string_view key) const;
  // Of a unit cut short: the parameters whose lines it did not give,
  // "among them the parameters Qms, Rms, Cms, Mms and 20 more".
  std::string ParamsNotRead(const std::array<bool, kParamCount>& read) const;
  // The old binary form from a byte buffer; false when the buffer is not
  // one (read it as text then).
  bool ImportBinary(const std::vector<unsigned char>& bytes);
  // The dependency rules for the parameter at index just edited.
  void UpdateDependentParameters(int index);
  // Whether the unit differs from what its file held when it was last read
  // or written (a default unit: from the defaults), or its file name
  // changed since. The project file keeps only the name, so such edits are
  // lost on reopening unless the unit is saved.
  bool HasUnsavedEdits() const;
  // The unit as it stands is what its file holds.
  void MarkSaved();
  // Becomes an exact copy of another unit (of another driver, as a stored
  // set's copy of a design): values, texts, tables, file name and whether
  // it holds edits its file does not. The HF curve is read again from its
  // file. The owner stays.
  void CopyFrom(const TTSSpeaker& source);
  // Saving under fileName would write over a file that was not read as this
  // unit (a project, a curve, anything that is no unit): ask first.
  bool SaveReplacesForeignFile() const;
  // Whether a file of that name is one the program ships (the Templates'
  // woofer): it is never written, the unit is saved under a name of its own.
  bool IsShippedFile(const std::string& name) const;

  TComp& P(int i) { return *params[i]; }
  double V(int i) const { return params[i]->val; }

  std::array<std::unique_ptr<TComp>, kParamCount> params;
  std::string manufacturer = "Enter brand here";  // bytes as read
  std::string model = "Enter model here";
  bool dualVc = false;
  std::array<int, 4> release{};
  double vcHeatIncrement = 0;
  double vcHeatCoeff = 0.0039;
  double vcHeatKperW = 0;
  int creepModel = 0;
  double acDelay = 0;  // s
  HFModel hf;
  std::unique_ptr<TTSNonLinModel> nonLin;
  std::string fileName = "*.unt";
  // The file named by fileName holds this unit: it was read as one or
  // written from it.
  bool loaded = false;
  bool modified = true;
  bool autoCompute = true;
  TComponentBase* owner = nullptr;
  // Values the last load found unusable (one warning per load).
  std::vector<std::string> loadProblems;

 private:
  // The defaults of a new unit, and them as what its file holds.
  void InitParameters();
  // Writes v into parameter i unless it is fixed; a value that is not a
  // positive number is kept and named in the pending message.
  void Set(int i, double v);
  void Warn(const std::string& text, const std::string& caption) const;
  std::string StateText() const;

  std::string savedState_;
  std::string savedFile_;
};

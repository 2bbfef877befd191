#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/document/loaded_values.h"

class TComponentBase;

// What a block's reader repaired, one note per value ("xoType=14 (10 is used)").
using LoadNotes = std::vector<std::string>;

// The repaired values join the block's section warning (ReportPartNotes,
// component_base.h); nothing when there is none.
void WarnRepairedValues(TComponentBase& block, const LoadNotes& notes);

// A byte or integer read from a file put into lo..hi, noted when it moved.
template <typename T>
void ClampLoaded(T& value, int lo, int hi, const char* key, LoadNotes& notes) {
  const int read = static_cast<int>(value);
  const int used = read < lo ? lo : read > hi ? hi : read;
  if (used == read) return;
  value = static_cast<T>(used);
  notes.push_back(HeldValueNote(key, std::to_string(read), std::to_string(used)));
}

// While a band reads its section, a value it refuses is named with the band
// ("PEQ 1 gain.val=99 (0.000000000e+00 is used)"): every band holds the same keys.
class BandRefusals {
 public:
  explicit BandRefusals(const std::string& band) : band_(band), scope_(std::make_unique<RefusedValuesScope>(notes_)) {}
  ~BandRefusals() {
    scope_.reset();
    for (const std::string& note : notes_) NoteRefusal(band_ + " " + note);
  }
  BandRefusals(const BandRefusals&) = delete;
  BandRefusals& operator=(const BandRefusals&) = delete;

 private:
  const std::string& band_;
  std::vector<std::string> notes_;
  std::unique_ptr<RefusedValuesScope> scope_;
};

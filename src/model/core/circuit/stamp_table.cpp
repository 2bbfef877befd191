/*
 * Holds one table of stamp kinds by type id, filled with the circuit parts' entries on first use
 * and extended in place through AddStamps.
 */
#include "stamp_table.h"

void TStampTable::Set(int typeId, const TStampKind& kind) {
  if (typeId >= 0 && typeId < kTypeIds) kinds_[typeId] = kind;
}

const TStampKind* TStampTable::Find(int typeId) const {
  if (typeId < 0 || typeId >= kTypeIds) return nullptr;
  const TStampKind& k = kinds_[typeId];
  // An id nobody set still has the default pass 0, so it gives null too.
  return k.pass == kPassNone ? nullptr : &k;
}

namespace {

TStampTable& Table() {
  static TStampTable table = [] {
    TStampTable t;
    AddTwoTerminalStamps(t);
    AddSourceStamps(t);
    AddSignalBlockStamps(t);
    AddTransformerStamps(t);
    return t;
  }();
  return table;
}

}  // namespace

const TStampTable& StampTable() { return Table(); }

void AddStamps(void (*add)(TStampTable& table)) { add(Table()); }

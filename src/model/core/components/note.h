#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "component_base.h"

// A free-text note on the schematic (type 2): a box from the origin to the
// offset of pin 1, which is the box size. It takes no part in the circuit.
class TUserNoteComponent : public TComponentBase {
 public:
  explicit TUserNoteComponent(TGenFilter* owner);

  // The box, for the clicks (drawing sets the same).
  void UpdateGeometry() override;
  void Draw(Canvas& canvas, bool editMode) override;  // small_parts_draw.cpp
  // Both mark the design modified, then open the note editor over the box.
  bool Click(int x, int y) override;
  bool Edit(int x, int y) override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;

  // The note's lines joined with '\n'.
  std::string Text() const;
  // Splits at LF, CR LF or CR CR LF; an empty text gives no lines.
  void SetText(std::string_view joined);

  std::vector<std::string> text;  // the lines of the note

 private:
  bool OpenNoteEditor(AppContext::EditAction action, int x, int y);
};

#pragma once
#include <string>
#include <vector>

class AppPaths;
class ProjectSession;
class StoreAreas;
class TGenFilter;

// The design as it was when the optimizer started, kept on disk in the temp
// directory: the design's content (without its stored sets) and a copy of
// each Thiele/Small driver's current unit, in radiator-list order. The
// record belongs to its design: Undo restores into that design's place.
class NetOptUndo {
 public:
  static constexpr const char* kUndoCaption = "Undo";
  static constexpr const char* kUndoFailed = "Unable to undo, possible file error (disk full?)";

  NetOptUndo() = default;
  ~NetOptUndo() { Discard(); }
  NetOptUndo(const NetOptUndo&) = delete;
  NetOptUndo& operator=(const NetOptUndo&) = delete;

  // Writes the copies under fresh unique names (the old record goes).
  // False with the reason when any file could not be written; nothing is
  // kept then.
  bool Write(TGenFilter& design, const AppPaths& paths, StoreAreas& areas, std::string& reason);
  // Whether a record exists for a design that is still in the session.
  bool Available(const ProjectSession& session) const;
  // Reads and checks every copy first; on any failure the warning is shown
  // and nothing changes. Otherwise the record's design becomes current and
  // its content, and each driver's unit parameters, are those of the copy.
  bool Restore(ProjectSession& session, StoreAreas& areas);
  // Deletes the files and forgets the design.
  void Discard();
  // The design went away: the record cannot be used any more.
  void DesignClosing(const TGenFilter& design);

  TGenFilter* design() const { return design_; }
  const std::string& designFile() const { return designFile_; }
  const std::vector<std::string>& unitFiles() const { return unitFiles_; }

 private:
  TGenFilter* design_ = nullptr;
  std::string designFile_;
  std::vector<std::string> unitFiles_;
};

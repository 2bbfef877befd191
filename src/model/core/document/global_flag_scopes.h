#pragma once
#include "program_values.h"

// The program-wide load flags set for one scope and put back on every way
// out, exceptions included, so a failed paste or recall cannot leave them
// changed.

// Copies read in this scope keep their fresh numbers (paste, list clone).
class RenumberOnLoadScope {
 public:
  RenumberOnLoadScope() : was_(GetRenumberOnLoad()) { SetRenumberOnLoad(true); }
  ~RenumberOnLoadScope() { SetRenumberOnLoad(was_); }
  RenumberOnLoadScope(const RenumberOnLoadScope&) = delete;
  RenumberOnLoadScope& operator=(const RenumberOnLoadScope&) = delete;

 private:
  bool was_;
};

// Parts released in this scope leave the references of their neighbours
// alone: the whole chain is being destroyed with them (a design's end, or a
// load that replaces every part).
class KeepLinksOnReleaseScope {
 public:
  KeepLinksOnReleaseScope() : was_(GetUnlinkOnRelease()) { SetUnlinkOnRelease(false); }
  ~KeepLinksOnReleaseScope() { SetUnlinkOnRelease(was_); }
  KeepLinksOnReleaseScope(const KeepLinksOnReleaseScope&) = delete;
  KeepLinksOnReleaseScope& operator=(const KeepLinksOnReleaseScope&) = delete;

 private:
  bool was_;
};

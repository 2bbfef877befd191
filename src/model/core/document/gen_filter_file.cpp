// The document block of a project file: TGenFilter::Load and Save.
#include <algorithm>
#include <istream>
#include <ostream>

#include "core/curves/curve_load_cache.h"
#include "app_context.h"
#include "braced_block.h"
#include "core/components/component_base.h"
#include "core/components/component_types.h"
#include "gen_filter.h"
#include "given_keys.h"
#include "global_flag_scopes.h"
#include "core/settings/gen_settings.h"
#include "key_scalar_writers.h"
#include "key_value.h"
#include "loaded_values.h"
#include "core/components/opaque_component.h"
#include "program_values.h"
#include "prompter.h"
#include "number_text.h"
#include "core/document/release_stamp.h"
#include "core/document/key_list_writers.h"
#include "text_format.h"
#include "unread_lines.h"
#include "user_file_guard.h"

namespace {

constexpr double kNewestReadableRelease = 6.341;

struct PageKeys {
  std::string legend, callout, callOutText;
};

// "P_SPL.legend" and friends, made once.
const std::array<PageKeys, TGenFilter::kGraphPages>& GraphPageKeys() {
  static const auto keys = [] {
    std::array<PageKeys, TGenFilter::kGraphPages> k;
    for (int i = 0; i < TGenFilter::kGraphPages; ++i) {
      const std::string prefix = std::string(" ") + kGraphKeyNames[i];
      k[i] = {prefix + ".legend", prefix + ".callout", prefix + ".callOutText"};
    }
    return k;
  }();
  return keys;
}

bool BeginsWithBrace(const std::string& line) { return !line.empty() && line[0] == '}'; }

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

// A text longer than its field is cut to it, and the cut named.
bool ReadText(const std::string& line, std::istream& in, std::string_view key,
              std::string& field, std::size_t maxBytes) {
  if (!ReadKeyString(line, in, key, field)) return false;
  const std::string held = field;
  CutTextField(field, maxBytes);
  if (field.size() < held.size()) NoteRefusal(RefusedTextNote(key, held, CutTextUsed(field)));
  return true;
}

bool ReadRect(std::string& line, std::string_view key, TRectD& rect) {
  double v[4] = {rect.x1, rect.y1, rect.x2, rect.y2};
  if (!ReadKeyDoubles(line, key, v)) return false;
  rect = {v[0], v[1], v[2], v[3]};
  return true;
}

void WriteRect(std::ostream& out, std::string_view key, const TRectD& rect) {
  out << key << '=' << FmtE(rect.x1) << ' ' << FmtE(rect.y1) << ' ' << FmtE(rect.x2) << ' '
      << FmtE(rect.y2) << '\n';
}

}  // namespace

bool TGenFilter::Load(std::istream& in) {
  // Parts that name one curve file read it once.
  const CurveLoadScope curves;
  std::string line;
  ReadLine(in, line);  // "{"
  {
    KeepLinksOnReleaseScope keepLinks;
    components.Destroy();
  }
  components.readPastCapacity = false;
  loadEnd = LoadEnd::Whole;
  if (!sharedSettings) ForgetCutTrail();

  bool haveLine = ReadLine(in, line);
  if (haveLine && !sharedSettings) {
    // Data files of the settings that fail to load are not reported.
    const bool report = owner.reportMissingFiles;
    owner.reportMissingFiles = false;
    settings->Load(line, in, &owner.prompter());
    owner.reportMissingFiles = report;
    if (!in) NoteCutInside("the design's settings");
  }
  bool driverSetRead = false;

  int previousSlot = 0;
  keptLines.clear();
  UnreadLines unread = UnreadLines::Outside("not inside any section", /*loneBracesHoldNothing=*/true);
  GivenKeys keys;
  bool storedSetRead = false;
  // The settings block and some kinds' sections leave their closing line
  // (" }") to this loop: one right after them closes them; any other (one
  // after the driver sets or a stored set too) closes nothing and is named.
  bool closingMayFollow = !sharedSettings;
  while (haveLine && !BeginsWithBrace(line)) {
    if (IsBlank(line)) {
      haveLine = ReadLine(in, line);
      continue;
    }
    // (Within the rest of a section a stray one ended, it is that rest's.)
    if (!unread.InRun() && !IsDeeperLine(line, 1) && TrimmedBlanks(line) == "}") {
      if (!closingMayFollow) unread.SkipStrayClosing(in, line);
      closingMayFollow = false;
      haveLine = ReadLine(in, line);
      continue;
    }
    // The design's own lines stand one blank in: a deeper one is the rest of
    // a section a stray closing line ended, or stands outside every section.
    // Its stored sets come last, with only its set number after them:
    // anything else there is the rest of a set a stray closing line ended,
    // or stands outside too.
    if (IsDeeperLine(line, 1) ||
        (storedSetRead && line.find("GenFilter Set") == std::string::npos && !KeyMatches(line, " setNum"))) {
      unread.Skip(in, line);
      haveLine = ReadLine(in, line);
      continue;
    }
    unread.EndRun();
    closingMayFollow = false;
    keys.See(in, line);
    const bool releaseRead = ReadKeyInts(line, " release", release);
    const bool taken = releaseRead || OfferDesignKey(line, in);

    if (releaseRead && release[0] + release[1] / 100.0 > kNewestReadableRelease) {
      const double stamp = release[0] + release[1] / 100.0;
      const std::string text = "Project file (release " + FmtFixed(stamp, 2).str() +
                               ") might not open up correctly with this release.\n"
                               "Do you want to continue opening this file?";
      if (owner.prompter().question(text, "Project created in newer release of Quenor 6",
                                    Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
        loadEnd = LoadEnd::Declined;
        break;
      }
    }

    std::optional<std::string> strayLine;
    if (line.find("Component") != std::string::npos) {
      closingMayFollow = true;
      if (TComponentBase* c = CreateReadComponent(std::string_view(line), this, LinesRead(in))) {
        LoadComponentSection(*c, in);
        components.Append(c);
      } else if (!components.readPastCapacity) {
        // The keys after a section of an unknown kind are still read.
        SkipSection(in);
      }
      // Reading stops at the first part past the limit, a group's member
      // too: what is held in memory stays bounded.
      if (components.readPastCapacity) {
        loadEnd = LoadEnd::PartLimit;
        break;
      }
    } else if (line.find("DriverSet") != std::string::npos) {
      // The driver sets' reader reads their closing line itself.
      strayLine = driverSet.Load(line, in);
      driverSetRead = true;
    } else if (line.find("GenFilter Set") != std::string::npos) {
      // A stored set's reader reads its closing line ("}") itself.
      if (sharedSettings) {
        // Stored sets hold no stored sets of their own.
        strayLine = ReadBracedBlock(in).strayLine;
      } else {
        // The sets a file holds are the design's: a slot taken twice is one
        // taken in this file.
        if (!storedSetRead)
          for (int k = 1; k < kSetSlots; ++k) PutStoredSet(k, nullptr);
        if (!ReadStoredSet(in, &previousSlot)) break;
      }
      storedSetRead = true;
    } else if (!taken && !ReadKeyInt(line, " setNum", setNum)) {
      keptLines.Keep(in, line);
    }

    if (strayLine) {
      line = std::move(*strayLine);
    } else {
      haveLine = ReadLine(in, line);
    }
  }

  unread.NoteAll();
  keys.NoteAll();
  // Every reading stops at the end of a file cut short, so the design's own
  // loop is the one that meets it.
  if (!haveLine && !sharedSettings)
    NoteRefusal(EndsEarlyNote(kEndsEarlyNote, LinesRead(in),
                              driverSetRead ? "" : "and the design has only its default driver set"));
  if (loadEnd == LoadEnd::PartLimit || loadEnd == LoadEnd::StoredSetPartLimit) DropReadParts();
  components.Rebuild();
  if (components.head) components.head->ResolveReferences(true);
  components.Rebuild();
  modified = false;
  return loadEnd == LoadEnd::Whole;
}

bool TGenFilter::OfferDesignKey(std::string& line, std::istream& in) {
  // No key is the start of another: the first that matches is the line's.
  if (ReadKeyBool(line, " editMode", editMode) || ReadText(line, in, " nickName", nickName, kMaxShortText) ||
      ReadText(line, in, " storeText", storeText, kMaxShortText) ||
      ReadText(line, in, " author", author, kMaxShortText) ||
      ReadText(line, in, " description", description, kMaxDescription) || ReadKeyBool(line, " tfShow", tfShow) ||
      ReadKeyInts(line, " tfNum", tfNum) || ReadKeyInts(line, " tfDen", tfDen))
    return true;
  if (ReadKeyInt(line, " page", page)) {
    page = std::clamp(page, 0, kMaxSchematicPage);
    return true;
  }
  if (ReadKeyBools(line, " radiator", radiator) || ReadKeyPen(line, " zCurveMag", zCurveMag.pen) ||
      ReadKeyPen(line, " zCurvePhase", zCurvePhase.pen) || ReadKeyPen(line, " hCurveMag", hCurveMag.pen) ||
      ReadKeyPen(line, " hCurvePhase", hCurvePhase.pen) || ReadKeyPen(line, " hCurveGDelay", hCurveGDelay.pen) ||
      ReadKeyPen(line, " tfCurveMag", tfCurveMag.pen) || ReadKeyPen(line, " tfCurvePhase", tfCurvePhase.pen))
    return true;
  const auto& pageKeys = GraphPageKeys();
  for (std::size_t i = 0; i < pageKeys.size(); ++i) {
    if (ReadRect(line, pageKeys[i].legend, legend[i]) || ReadRect(line, pageKeys[i].callout, callout[i]) ||
        ReadText(line, in, pageKeys[i].callOutText, callOutText[i], kMaxCallOut))
      return true;
  }
  return false;
}

void TGenFilter::DropReadParts() {
  {
    KeepLinksOnReleaseScope keepLinks;
    components.Destroy();
  }
  // Only a design's own block reads stored sets.
  if (!sharedSettings)
    for (int k = 1; k < kSetSlots; ++k) PutStoredSet(k, nullptr);
}

bool TGenFilter::ReadStoredSet(std::istream& in, int* previousSlot) {
  const long long headerLine = LinesRead(in);
  auto set = std::make_unique<TGenFilter>(owner, true, this);
  set->projectDir = projectDir;
  set->relativePaths = relativePaths;
  const bool read = set->Load(in);
  if (!in) NoteCutInside("the stored set at line " + std::to_string(headerLine));
  if (!read) {
    loadEnd = set->loadEnd == LoadEnd::Declined ? LoadEnd::Declined : LoadEnd::StoredSetPartLimit;
    return false;
  }
  // Slots are 1..8; a set without a valid number takes the one after the
  // set read before it.
  const int slot = set->setNum >= 1 && set->setNum < kSetSlots
                       ? set->setNum
                       : std::min(*previousSlot + 1, kSetSlots - 1);
  *previousSlot = slot;
  // The format has eight slots, one set each.
  if (StoredSet(slot))
    NoteRefusal("the stored set at line " + std::to_string(headerLine) + " takes slot " + std::to_string(slot) +
                " of the " + std::to_string(kSetSlots - 1) + ": the one read there before it is not kept");
  set->setNum = slot;
  set->RebuildNetwork();
  PutStoredSet(slot, std::move(set));
  return true;
}

void TGenFilter::Save(std::ostream& out) {
  std::copy(std::begin(kRelease), std::end(kRelease), release.begin());
  out << (sharedSettings ? "GenFilter Set\n" : "GenFilter\n");
  out << "{\n";
  if (!sharedSettings) settings->Save(out);
  WriteKeyInts(out, " release", {release[0], release[1], release[2], release[3]});
  WriteKeyInt(out, " editMode", editMode ? 1 : 0);
  WriteKeyString(out, " nickName", nickName, " ");
  WriteKeyString(out, " storeText", storeText, " ");
  WriteKeyString(out, " author", author, " ");
  WriteKeyString(out, " description", description, " ");
  WriteKeyInt(out, " tfShow", tfShow ? 1 : 0);
  WriteKeyInts(out, " tfNum", {tfNum[0], tfNum[1]});
  WriteKeyInts(out, " tfDen", {tfDen[0], tfDen[1]});
  WriteKeyInt(out, " page", page);
  WriteKeyBlankBefore(out, " radiator", radiator, [](bool flag) { return flag ? '1' : '0'; });
  WriteKeyPen(out, " zCurveMag", zCurveMag.pen);
  WriteKeyPen(out, " zCurvePhase", zCurvePhase.pen);
  WriteKeyPen(out, " hCurveMag", hCurveMag.pen);
  WriteKeyPen(out, " hCurvePhase", hCurvePhase.pen);
  WriteKeyPen(out, " hCurveGDelay", hCurveGDelay.pen);
  WriteKeyPen(out, " tfCurveMag", tfCurveMag.pen);
  WriteKeyPen(out, " tfCurvePhase", tfCurvePhase.pen);
  const auto& pageKeys = GraphPageKeys();
  for (int i = 0; i < kGraphPages; ++i) {
    WriteRect(out, pageKeys[i].legend, legend[i]);
    WriteRect(out, pageKeys[i].callout, callout[i]);
    WriteKeyString(out, pageKeys[i].callOutText, callOutText[i], " ");
  }
  keptLines.Write(out);
  // The chain holds the top-level components in list order.
  for (TComponentBase* c = components.head; c; c = c->next) c->Save(out);
  driverSet.Save(out);
  if (storeSets) {
    for (int k = 1; k < kSetSlots; ++k) {
      TGenFilter* set = StoredSet(k);
      if (!set) continue;
      set->storeText = setName[k];
      CutTextField(set->storeText, kMaxShortText);
      set->setNum = k;
      set->projectDir = projectDir;
      set->relativePaths = relativePaths;
      set->Save(out);
    }
  }
  if (setNum > 0) WriteKeyInt(out, " setNum", setNum);
  out << "}\n";
}

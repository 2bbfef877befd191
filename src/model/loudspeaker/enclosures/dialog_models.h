#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/circuit/complex.h"

class TComponentBase;
class TGenFilter;

// What the loudspeaker dialogs show, computed without a window: the
// reference lists, and the two-page state the editors keep between
// sessions.

// One entry of a reference list: the text shown and the component number
// it stands for (-1: none).
struct ReferenceEntry {
  std::string label;
  int num = -1;
  int units = 1;  // radiating units (radiation list)
};

struct ReferenceList {
  std::vector<ReferenceEntry> entries;
  int selected = -1;  // the entry of the current reference; -1 when none matches
};

// "N/A" followed by every box of the design (group members included), for
// a port or a passive radiator.
ReferenceList BoxReferenceList(const TGenFilter& design, int refNum);
// Every Thiele/Small driver of the design, for a box load; no "N/A".
ReferenceList DriverReferenceList(const TGenFilter& design, int refNum);
// Every T/S driver, port, passive radiator and horn, with its radiating
// units (1 for a horn), for a radiation element; no "N/A".
ReferenceList RadiatorReferenceList(const TGenFilter& design, int refNum);
// Every baffle, for a radiation element or a measured-data driver.
ReferenceList BaffleList(const TGenFilter& design, int baffleNum);
// The number an entry stands for; -1 for an index outside the list.
int ReferenceAt(const ReferenceList& list, int index);

// The pages an editor was left on: two little-endian int32 (8 bytes).
struct DialogState {
  int outer = 0;
  int inner = 0;
};
std::array<std::uint8_t, 8> EncodeDialogState(const DialogState& state);
// Each index outside 0..outerCount-1 / 0..innerCount-1, and a buffer that
// is not 8 bytes, gives the default page.
DialogState DecodeDialogState(const std::string& bytes, int outerCount, int innerCount,
                              DialogState defaults = {});

// A driver unit in the editor's list: "%2d %s" of the 1-based position and
// the unit's file name, of which only the last 38 bytes are shown.
std::string UnitListLabel(int position, const std::string& fileName);

// --- the horn's profile picture -------------------------------------------

namespace horn {
struct Profile;
}

// The horn drawn side-on into a width x height picture: the x scale puts
// the length into 1/1.1 of the width, the radius uses the same scale unless
// the wider end would not fit 1/2.1 of the height; the throat sits at
// width/20 on the centre line height/2. Points every 2 % of the length from
// the throat, and the mouth; lower contour y0 + r, upper y0 - r (pixels).
struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};
struct HornOutline {
  std::vector<PixelPoint> lower, upper;
};
// Empty for a profile that cannot be drawn (length not above 0, radii not
// finite).
HornOutline HornProfileOutline(const horn::Profile& profile, int width, int height);

// --- the enclosure window ---------------------------------------------------

class TBoxComponent;
class TPortComponent;
class TABRComponent;
class TComponentGroup;

// The members of an enclosure group's current value set, by role.
struct EnclosureMembers {
  TBoxComponent* box1 = nullptr;  // "Box", or "Front box" for the bandpass kinds
  TBoxComponent* box2 = nullptr;  // "Rear box"
  TPortComponent* port1 = nullptr;  // "Port", or "Front port"
  TPortComponent* port2 = nullptr;  // "Rear port"
  TABRComponent* abr = nullptr;
  TComponentBase* driver = nullptr;  // the T/S driver the "Box load" references
  // What could not be found, as the messages say it ("Cannot find
  // component Box", "Cannot find loudspeaker unit").
  std::vector<std::string> missing;
  // The boxes, ports and passive radiator found, in that order.
  std::vector<TComponentBase*> Parts() const;
};
// Looks the roles of the group's kind up without a word.
EnclosureMembers FindMembers(const TComponentGroup& group);
// The missing members' messages as one text, a line each.
std::string MissingMembersText(const EnclosureMembers& members);
// Shows the missing members of the group in one message, once per load of
// the design.
void ReportMissingMembers(TComponentGroup& group, const EnclosureMembers& members);

// Which grid opened the value editor that committed.
enum class EnclosureEditTarget { Box = 0, Port = 1, Abr = 2, RearPort = 3 };
// After a committed edit: Box computes both boxes, retunes the ports and
// re-derives the passive radiator; Port/RearPort solve the length for an
// edited Fb (row 3) and otherwise retune, then compute; Abr re-derives from
// its last edited row and computes.
void RecomputeAfterEdit(const EnclosureMembers& members, EnclosureEditTarget target, int row,
                        const TComplex* s);

// The radiation members the window's buttons open.
enum class EnclosureRadiation { Driver, Port, RearPort, Abr };
// The first radiation member of the current set whose role name holds the
// button's role ("Front port radiation" counts as the port's).
TComponentBase* FindRadiationMember(const TComponentGroup& group, EnclosureRadiation which);

// Caption, groups and buttons of the window for a group kind (7..12).
struct EnclosureLayout {
  std::string caption;
  bool box2 = false, port1 = false, port2 = false, abr = false;  // box 1 always shows
  std::string box1Caption = "Box", box2Caption = "Rear box";
  std::string port1Caption = "Port", port2Caption = "Rear port";
  // 11 and 12: rear box top left, rear port below it, front box right of
  // the rear box, front port below the front box.
  bool rearranged = false;
  bool driverRadiation = false, portRadiation = false, rearPortRadiation = false,
       abrRadiation = false;
  std::string portRadiationText = "Port radiation";
};
EnclosureLayout AdvBoxLayout(int wizardType);

#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "component_base.h"

class Canvas;
class TComponentGroup;

// One member list of a group (a "value set"): its members are chained
// through TComponentBase::next and owned by the list.
class TComponentLList {
 public:
  static constexpr std::size_t kMaxDText = 199;
  static constexpr std::size_t kMaxNickName = 49;

  explicit TComponentLList(TComponentGroup* owner);
  // Deletes every member.
  ~TComponentLList();
  TComponentLList(const TComponentLList&) = delete;
  TComponentLList& operator=(const TComponentLList&) = delete;

  // The list block: "   ComponentList" ... "   }".
  void Save(std::ostream& out);
  // How the reading of a list ended.
  enum class LoadEnd {
    Marker,    // its end marker
    NextList,  // the next list's "ComponentList" line, which it took
    GroupEnd,  // the group's end marker, which it took
    Stopped,   // the end of the file, or the design's part limit
  };
  // Reads after the "   ComponentList" line up to the list's end marker
  // (or the end of the file). A list without its marker ends where the next
  // list or the group's end begins, named in the innermost
  // RefusedValuesScope (loaded_values.h): the next list's lines are never
  // read as its own. A member whose type the factory refuses is skipped
  // whole.
  LoadEnd Load(std::istream& in);
  // Raises *max over the members that share the numbering of typeId,
  // nested groups included.
  void GetMaxNumber(int typeId, int* max);

  // Appends a member at the end of the list and marks it as in a group.
  void Append(TComponentBase* member);
  // Gives up the members without deleting them; returns the first.
  TComponentBase* Release();
  std::vector<TComponentBase*> Members() const;
  int Count() const;

  TComponentBase* first = nullptr;
  std::string dText = "Description";
  TComponentGroup* owner = nullptr;
  std::string nickName = "Component group";

 private:
  // Names a list read without its end marker and the line that ended it.
  void NoteMissingEnd(const std::string& line, long long number, bool nextList) const;
};

// A schematic symbol holding one or more alternative member lists; the
// current list takes part in the circuit, the others are stored value sets.
// wizardType 7..12 makes it an enclosure group that names and links its
// members and, with useAdvWizard, is drawn as a card.
class TComponentGroup : public TComponentBase {
 public:
  enum WizardType : unsigned char {
    WT_NONE = 0,
    WT_LOWPASS_2 = 1,  // the second-order active filters
    WT_HIGHPASS_2 = 2,
    WT_HIGHPASS_EQ_2 = 3,
    WT_PASSIVE_ALLPASS = 4,
    WT_SERIES_RESONANCE = 5,
    WT_PARALLEL_RESONANCE = 6,
    WT_CLOSED_BOX = 7,
    WT_BASS_REFLEX = 8,
    WT_PASSIVE_RADIATOR = 9,
    WT_BANDPASS_1 = 10,
    WT_BANDPASS_3 = 11,
    WT_BANDPASS_2 = 12,
    WT_PASSIVE_HPLP = 13,
  };
  static constexpr int kCardWidth = 46;   // grid units
  static constexpr int kCardHeight = 40;
  // The card's picture is a square symbol of this many pixels whose top
  // left corner sits 5 px right of and 18 px below the card's inner corner.
  static constexpr int kCardPictureSize = 32;
  // Symbol name of the card picture of an enclosure type; empty otherwise.
  static const char* CardPicture(int wizardType);

  // No lists yet; whoever makes a group gives it its first list (AddList).
  explicit TComponentGroup(TGenFilter* owner, int gridScale = 6);
  ~TComponentGroup() override;

  // A new group through the factory (so the component limit holds), or
  // null after the factory's message.
  static TComponentGroup* Create(TGenFilter* owner);

  // --- lists ---------------------------------------------------------------
  // Appends an empty list; the first list made becomes current.
  TComponentLList& AddList();
  TComponentLList* CurrentList() const { return current_; }
  int ListCount() const { return static_cast<int>(lists_.size()); }
  TComponentLList& List(int i) const { return *lists_.at(static_cast<std::size_t>(i)); }
  // Position of the current list, -1 without lists.
  int CurrentPosition() const;
  // Every member of every list, the members of nested groups included:
  // what goes when the group goes.
  void CollectAllMembers(std::vector<TComponentBase*>& out) const;
  // The same for one list: each member, then the members of a nested group.
  static void CollectListMembers(const TComponentLList& list, std::vector<TComponentBase*>& out);
  bool IsEnclosureGroup() const { return wizardType >= WT_CLOSED_BOX && wizardType <= WT_BANDPASS_2; }
  // Changes the design type; the design's network is rebuilt, so an
  // enclosure group names and links its members at once.
  void SetWizardType(unsigned char type);

  // --- value sets ----------------------------------------------------------
  // Copies the current list (renumbered, references inside the list moved
  // with the copies, references outside kept) into a new last list named
  // "Clone - <name>", makes it current and activates it.
  void CloneCurrentList();
  // Destroys the current list unless it is the only one; its neighbour
  // becomes current (the next one for the first list, else the one before).
  void DeleteCurrentList();
  // Makes the list at `index` current, rebuilds the network and computes.
  // Refused, with the factory's capacity message, when the design would
  // then hold more than 1000 components: `index` goes back to the list
  // that stays current. False when refused.
  bool ActivateCurrentList();

  // --- member finders (exact, case-sensitive gname, current list) ----------
  // The value getter and setter show "Cannot find component %s" / "Error"
  // for a missing member; the finders report nothing.
  TComponentBase* FindPart(const std::string& name) const;  // types 21..23, first
  double GetPartValue(const std::string& name) const;       // 1.0 when missing
  void SetPartValue(const std::string& name, double value);  // every match computes
  // The last match of a name.
  TComponentBase* FindBoxQuiet(const std::string& name) const;
  TComponentBase* FindPortQuiet(const std::string& name) const;
  TComponentBase* FindABRQuiet(const std::string& name) const;
  // The Thiele/Small driver that the last box load of that name references.
  TComponentBase* FindBoxLoadDriverQuiet(const std::string& name) const;
  // Shows text ("Error") unless this group showed it before. A group is
  // made anew whenever its design is read, so each message shows once per
  // load, not on every refresh of a window. True when shown.
  bool ReportOncePerLoad(const std::string& text);

  // --- drawing -------------------------------------------------------------
  // Draw (the framework's) shows a plain group's texts: the current list's
  // dText lines from label T1 down, its nickName bottom-aligned at T0. The
  // card is not part of Draw: the schematic draws every card after all
  // components (DrawEnclosureCards below).
  // The card of an enclosure group with useAdvWizard, on the current page,
  // outside edit mode; nothing otherwise.
  void DrawEnclosureCard(Canvas& canvas, bool editMode);
  // The card in pixels (drawn or not).
  GridRect CardRect();
  // The rectangle a click must hit, in pixels.
  GridRect ClickRect();
  // The group's own window for a press inside ClickRect on the current
  // page (rightClick: the group properties, else the value-set list; the
  // enclosure window for a card); false when the press is outside.
  bool OpenDialog(bool rightClick, int x, int y);

  // --- slot overrides --------------------------------------------------------
  void GetMaxNumber(int typeId, int* max) override;
  void ResolveReferences(bool followChain) override;
  void CollectReferences(std::vector<TRefPair>& pairs) override;
  void RemapReferences(int* count, const std::vector<TRefPair>& pairs) override;
  void ReloadData() override;
  TComponentBase* FindGroupOf(TComponentBase* member) override;
  void UpdateExtent() override;
  void UnionBounds(GridRect* r, bool followChain) override;
  void MoveBy(int dx, int dy) override;
  // bounds: the click rectangle.
  void UpdateGeometry() override;
  void DrawLabels(Canvas& canvas, bool editMode) override;
  bool DragSelected(int x, int y) override;
  void ShiftMembers(int dx, int dy) override;
  // Clears the in-group flags of the current list's members and hands them
  // over (the list no longer owns them); returns the first.
  TComponentBase* Ungroup() override;
  void LinkMembers() override;
  bool Click(int x, int y) override;
  bool EditName(int x, int y) override;
  bool Edit(int x, int y) override;
  bool ShiftEdit(int x, int y) override { return false; }
  void SetPage(int newPage) override;
  void Save(std::ostream& out) override;
  void Load(std::istream& in) override;
  bool ShownAsEnclosureCard() override;

  bool useAdvWizard = true;
  unsigned char wizardType = 0;
  int index = 0;
  bool showNickName = true;
  bool showdList = true;
  int cardWidth = kCardWidth;
  int cardHeight = kCardHeight;

 private:
  // The member named `name` that `matches` accepts: the first, or the last
  // with `last` (component_group_find.cpp).
  template <class Matches>
  TComponentBase* FindMember(const std::string& name, Matches matches, bool last) const;
  TComponentBase* Reported(TComponentBase* found, const std::string& name) const;
  int CountFiled(const TComponentLList* list) const;
  // Reads one values block (its own lines and its value sets,
  // component_group_file.cpp) up to the group's end marker, or up to its
  // closing line or the section's where the marker is missing.
  struct ValuesRead;
  enum class ValuesEnd { Marker, ValuesClosed, SectionClosed, Stopped };
  ValuesEnd ReadValues(std::istream& in, ValuesRead& read);

  std::vector<std::unique_ptr<TComponentLList>> lists_;
  TComponentLList* current_ = nullptr;
  std::set<std::string> reported_;  // messages ReportOncePerLoad showed
};

// How an enclosure group names and links its members (LinkMembers runs it
// for every enclosure group): the enclosures set it when they register
// their kinds; without it the members stay as they are.
using EnclosureLinker = void (*)(TComponentGroup& group);
void SetEnclosureLinker(EnclosureLinker linker);

// Every group of the design draws its card (after the schematic, so the
// cards lie on top); used by the schematic window, printing and copying.
void DrawEnclosureCards(TGenFilter& design, Canvas& canvas);

#pragma once
#include <string>
#include <vector>

#include "core/plot/canvas.h"
#include "core/plot/geometry.h"
#include "schematic_ports.h"

class AppContext;
class TComponentBase;
class TGenFilter;

// The schematic editor without its window: what the mouse, the tool
// buttons, the page list, the mode tabs and the context menus do to the
// current design, and when and what to draw. The window feeds it events in
// canvas pixels and carries out its drawing through a SchematicSurface.
class SchematicController {
 public:
  static constexpr int kMaxSelection = 100;
  static constexpr int kPages = 10;
  static constexpr const char* kPasteCaption = "Paste";
  enum class Button { Left, Right, Other };

  SchematicController(SchematicHost& host, AppContext& context);
  ~SchematicController();
  SchematicController(const SchematicController&) = delete;
  SchematicController& operator=(const SchematicController&) = delete;

  void setSurface(SchematicSurface* surface) { surface_ = surface; }
  void setMenuPresenter(MenuPresenter* menus) { menus_ = menus; }
  TGenFilter* design() const { return host_.currentDesign(); }
  AppContext& context() const { return context_; }

  // --- mouse, canvas pixels --------------------------------------------
  void Press(Button button, bool shift, int x, int y);
  void Move(bool leftHeld, int x, int y);
  void Release(Button button, bool shift, int x, int y);

  // --- tools, pages, modes ---------------------------------------------
  // A tool button: the next left press places a component of the type.
  void StartPlacing(int typeId);
  // Ends placing; the preview is destroyed.
  void EndPlacing();
  // The page list's choice (0..9).
  void ChangePage(int page);
  // The Edit (true) or Simulate tab chosen by the user.
  void ChangeMode(bool editTab);
  // Applies the current design's edit mode.
  void UpdateEditMode();
  // The design is about to be destroyed: nothing may point into it.
  void ForgetDesign(TGenFilter& design);

  // --- drawing ------------------------------------------------------------
  // Repaints the visible part of the current page; false when skipped
  // (the mouse has not left its grid cell while something moves).
  bool Redraw(bool grid);
  // A redraw that is never skipped.
  void ForceRedraw(bool grid);
  void UpdateSelectionRect();
  // Appends a component with its origin; false when the list is full.
  bool AddToSelection(TComponentBase* c);
  void ClearSelectionList();
  // Rebuilds the netlist, then the modified label.
  void RebuildCircuit();
  // The main window's component list, when the design is simulated.
  void UpdateComponentList();
  // The caption "Schema, page %d" of the current page.
  std::string Caption() const;

  // --- context-menu commands -------------------------------------------
  void Execute(SchematicCommand command);
  void Rotate();
  void Delete();
  // False when the copy file could not be written (a warning was shown).
  bool Copy();
  void Cut();
  // The menu's Paste: the copied parts' top-left corner goes to the last
  // press (pressGrid).
  void Paste();
  // Pastes with the copied parts' top-left corner at a grid point.
  void PasteAt(GridPoint target);
  void Group();
  void Ungroup();
  // The standard keys of Delete, Copy, Cut and Paste in the Edit tab, as the
  // context menu offers them: Delete, Copy and Cut act on the selection (or
  // the part being placed), Paste puts the copied parts where the mouse last
  // was. False when the command does nothing now.
  bool KeyCommand(SchematicCommand command);

  // Whether a component of the type can be turned from the menu while it
  // is placed, and once it is selected (type 24 only while placing).
  static bool RotatableWhilePlacing(int typeId);
  static bool RotatableWhenSelected(int typeId);

  // --- state --------------------------------------------------------------
  int placeTypeId = 0;
  TComponentBase* floating = nullptr;
  std::vector<TComponentBase*> selection;  // at most kMaxSelection
  std::vector<GridPoint> selOrigin;
  GridRect selRect{};  // pixels; all zero without a selection
  bool rubberBand = false;
  CanvasPoint anchor{};  // pixels
  GridPoint pressGrid{};
  GridPoint insertPos{};
  bool dragging = false;
  bool pendingRedraw = false;
  std::string copyPath;
  GridPoint mouseGrid{-2, -2};
  GridPoint lastDrawnGrid{-1, -1};
  bool backgroundCached = false;
  bool handleDrag = false;
  bool pasteDone = false;
  std::string statusText;

 private:
  void PressEdit(Button button, bool shift, int x, int y);
  void PressLeftEdit(bool shift, int x, int y);
  void PressRightEdit(int x, int y);
  void PressSimulate(Button button, bool shift, int x, int y);
  void PlaceAt(int x, int y);
  void MoveSelection(int x, int y);
  void DragHandles(int x, int y);
  void SelectByRubberBand(int x, int y);
  // The first component whose body a press at (x, y) selects, or null.
  TComponentBase* FirstBodyHit(int x, int y);
  bool AnyComponentSelected() const;
  void ShowMenu(SchematicMenu menu, SchematicMenuState state, int x, int y);
  void DestroyFloating();
  // Delete and cut of a floating preview: it goes and the design is marked;
  // false when there is none.
  bool DropFloating(TGenFilter& d);
  void ForceNextRedraw() { lastDrawnGrid.x = mouseGrid.x - 1; }
  bool Placing() const { return floating != nullptr; }
  // Drawing helpers (schematic_redraw.cpp).
  void RebuildBackgroundCache(bool gridDots);
  CanvasRect DamagedRect();
  void DrawMoving(Canvas& canvas, TComponentBase* c);
  bool HasSelectedAncestor(TComponentBase* c) const;
  void DrawCards(Canvas& canvas);
  // Paste helpers (schematic_paste.cpp).
  void RemapPastedReferences(const std::vector<TComponentBase*>& pasted);
  void LinkPastedDriver(const std::vector<TComponentBase*>& pasted);
  // A copy that took the design past its part limit: what was pasted goes
  // again, the design's modified flag stays as it was, and one warning says
  // why.
  void TakeBackPaste(const std::vector<TComponentBase*>& pasted, int partsBefore);

  SchematicHost& host_;
  AppContext& context_;
  SchematicSurface* surface_ = nullptr;
  MenuPresenter* menus_ = nullptr;
  TGenFilter* stateDesign_ = nullptr;  // the design selection and preview belong to
};

// Members of a group's current list, in list order (empty for others).
std::vector<TComponentBase*> CurrentMembers(TGenFilter& design, TComponentBase* group);

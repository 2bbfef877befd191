#pragma once
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/canvas_qpainter.h"
#include "schematic_view.h"
#include "shell/schematic_controller.h"

class AppContext;
class DriverSetBarWidget;
class QAbstractButton;
class QComboBox;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class SchematicCanvasWidget;
class TGenFilter;

// What the editor window is made from: the program context, the shell's
// side of the editor (current design, graph and tool windows), the owner,
// and the store-area actions of the S, R buttons (a right press on an
// enabled R button deletes the area). A test may bring its own menus.
struct SchematicEditorParts {
  AppContext* context = nullptr;
  SchematicHost* host = nullptr;
  QWidget* mainWindow = nullptr;
  std::function<void(int)> storeArea;
  std::function<void(int)> recallArea;
  std::function<void(int)> deleteArea;
  MenuPresenter* menus = nullptr;
  // The print dialog; without it the window shows its own.
  std::function<bool(QPrinter&)> setUpPrinter;
};

// The schematic window: the mode tabs with the tool buttons, the page list,
// the canvas in its scroll area, the store/recall areas and the status bar.
// It never closes. All editing is the controller's; this class turns Qt
// events into controller calls and carries out its drawing on two images,
// the canvas's backing store and the cached background.
class TSchematic : public QWidget, public SchematicView, public SchematicSurface {
  Q_OBJECT
 public:
  explicit TSchematic(const SchematicEditorParts& parts);
  ~TSchematic() override;

  // --- SchematicView -------------------------------------------------------
  void OpenPassiveWizard() override;
  QWidget* window() override { return this; }
  void UpdateEditMode() override;
  void RedrawSchematic() override;
  void UpdateDriverSetControls() override;
  void ForgetRecalledStoreArea() override;

  // A posted recall of area 1..8; other numbers are ignored.
  void HandleUpdateMessage(int area);
  // The design is about to be destroyed; call before it goes.
  void ForgetDesign(TGenFilter& design) override;
  void DesignShown(TGenFilter& design) override;
  // The label "Current : R%d" (black) or the same turned silver.
  void ShowCurrentSet(const std::string& text, bool silver = false);
  void StartPlacing(int typeId);
  // Print and Copy of the Simulate tab.
  void PrintSchematic();
  void CopySchematic();
  // The print job itself, into a printer already set up; false when the
  // printer could not be started (PrintSchematic then says why).
  bool PrintSchematicTo(QPrinter& printer);
  // The printed page on any paint device of that size in pixels.
  void PaintPrintedPage(QPainter& painter, double pageWidth, double pageHeight);

  SchematicController& controller() { return controller_; }
  const QImage& image() const { return screen_; }
  QWidget* canvasWidget() const;
  // The dotted frame around a clicked group, drawn on the design and page
  // shown now and only while they are shown.
  void ShowFocusFrame(QRect frame);
  QTabWidget* modeTabs() const { return modeTabs_; }
  QTabWidget* toolTabs() const { return toolTabs_; }
  QComboBox* pageList() const { return pageList_; }
  QAbstractButton* toolButton(const char* name) const;
  QPushButton* storeButton(int area) const { return storeBtn_[area]; }
  QPushButton* recallButton(int area) const { return recallBtn_[area]; }
  QLabel* currentSetLabel() const { return currentSet_; }

  // --- SchematicSurface ----------------------------------------------------
  CanvasRect visibleRect() const override;
  Canvas& screen() override;
  Canvas& cache() override;
  void paintBackground(const CanvasRect& r, bool gridDots) override;
  void paintCacheBackground(bool gridDots) override;
  void copyCache(const CanvasRect* r) override;
  void present() override;
  void syncControls() override;
  void setStatusText(const std::string& text) override;
  void setCaption(const std::string& text) override;
  void showModeTab(bool editMode) override;
  void updateDriverSetControls(bool editMode) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddStandardKeys();
  // Takes the group frame away when its design or page is not shown.
  void KeepFocusFrameOnItsPage();
  struct Painting {
    explicit Painting(QImage& image);
    ~Painting();
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QPainterCanvas> canvas;
  };

  QWidget* BuildEditTab();
  QWidget* BuildSimulateTab();
  void BuildGridTile();
  void FillBackground(QPainter& p, const QRect& r, bool gridDots);
  void OnTimer();
  void OnModeTabChanged(int tab);
  TGenFilter* Design() const;

  SchematicEditorParts parts_;
  SchematicController controller_;
  std::unique_ptr<MenuPresenter> ownMenus_;
  QImage screen_;
  QImage cache_;
  QPixmap gridTile_;
  std::optional<Painting> screenPaint_;
  std::optional<Painting> cachePaint_;

  QTabWidget* modeTabs_ = nullptr;
  QTabWidget* toolTabs_ = nullptr;
  QComboBox* pageList_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  SchematicCanvasWidget* canvas_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* currentSet_ = nullptr;
  TGenFilter* currentSetDesign_ = nullptr;  // the design the label's area was recalled in
  DriverSetBarWidget* driverSetBar_ = nullptr;
  std::array<QPushButton*, 9> storeBtn_{};
  std::array<QPushButton*, 9> recallBtn_{};
  QTimer* timer_ = nullptr;
  std::array<int, 2> lastScroll_{-1, -1};
  TGenFilter* shownDesign_ = nullptr;
  // The design and page the group frame was drawn on: it goes when another
  // is shown or that design closes.
  TGenFilter* frameDesign_ = nullptr;
  int framePage_ = 0;
};

// The editor as the main window's schematic window.
std::unique_ptr<TSchematic> CreateSchematicEditor(const SchematicEditorParts& parts);

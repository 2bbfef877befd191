// What the Lumo tool's window does when the user acts: bound edits notify
// OnParamChanged, lists and buttons their handlers, drops add files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "baffle_sketch_widget.h"
#include "core/plot_view.h"
#include "core/document/prompter.h"
#include "core/teditnum.h"
#include "core/update_event.h"
#include "lumo_form.h"
#include "tools/merge/baffle_sketch.h"

namespace {

// Metres per second. Both directions of the delay conversion have to share this one value, or a
// delay would drift as it is turned into centimetres and back.
constexpr double kSpeedOfSound = 344;

// The caption is looked up by name: an edit called mergex expects a label called mergexLabel under
// the same parent. Without such a label the edit is shown or hidden alone.
void SetRowVisible(TEditNum* edit, bool visible) {
  edit->setVisible(visible);
  if (auto* label = edit->parentWidget()->findChild<QLabel*>(edit->objectName() + "Label"))
    label->setVisible(visible);
}

void SetRed(TEditNum* edit, bool red) {
  QPalette p = edit->palette();
  p.setColor(QPalette::Text, red ? Qt::red : Qt::black);
  edit->setPalette(p);
}

}  // namespace

// Edits set up by Bind report here: the UpdateEvent carries the code given at binding, and
// OnParamChanged acts on it. An UpdateEvent with another message also counts as handled, so
// QWidget does not see it.
bool TLumoForm::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    auto* update = static_cast<UpdateEvent*>(e);
    if (update->message() == WM_LUMO_NOTIFY) OnParamChanged(update->code());
    return true;
  }
  return QWidget::event(e);
}

// --- bound edits ---------------------------------------------------------------

void TLumoForm::OnParamChanged(int code) {
  // The code chooses what is derived anew: 1 the frequency range, 2 the lower merger gain, 3 the
  // calculator gain, 4 the sketch, 6 the delay from its centimetre form. Recompute comes last,
  // whatever the code, so that the result uses the derived values.
  if (code == 1) tool_->ApplyFrequencyRange();
  if (TAddData* item = tool_->add.GetSelected()) {
    // Decibels to an amplitude factor: 20 dB gives 10^1 = 10, and -6 dB gives 10^-0.3, about 0.5.
    if (code == 3) item->gain = std::pow(10.0, item->gainDb * 0.05);
    // The delay is kept in two fields, and the one not edited follows the other. With code 6, 34.4
    // cm becomes 0.344 / 344 = 0.001 s; with any other code the seconds win, and 0.001 s becomes
    // 34.4 cm.
    if (code == 6) {
      item->delay = item->delayCm * 0.01 / kSpeedOfSound;
      addDelayus->setValue();
    } else {
      item->delayCm = item->delay * 100 * kSpeedOfSound;
      addDelaycm->setValue();
    }
    ColourPositions();
  }
  if (code == 2) {
    if (TMergeData* lower = tool_->merge.GetSelected(TMerge::Lower))
      lower->gain = std::pow(10.0, lower->gainDb * 0.05);
  }
  if (code == 4) DrawBaffleSketch();
  Recompute();
}

void TLumoForm::ColourPositions() {
  const TAddData* item = tool_->add.GetSelected();
  const PositionFlags flags = item ? PositionWarnings(*item, tool_->add) : PositionFlags{};
  SetRed(mergex, flags.x);
  SetRed(mergey, flags.y);
  SetRed(mergez, flags.z);
}

void TLumoForm::Recompute() {
  // The model goes first, since the note and the drawing have to match its new result.
  tool_->Recompute();
  Image->setEmptyNote(QString::fromStdString(tool_->EmptyText()));
  Image->refresh();
}

void TLumoForm::DrawBaffleSketch() {
  mergeBaffleImage->showItem(tool_->settings.page == 0 ? tool_->add.GetSelected() : nullptr);
}

namespace {

void Bind(TEditNum* edit, double* value, QObject* window, int code) {
  // The edit works on the item's own number, which is why OnParamChanged reads the item and not
  // the control. The item has to stay alive until the edit is bound elsewhere or unbound.
  edit->setRef(value);
  edit->setNotifyParent(window, WM_LUMO_NOTIFY, code, 0);
  edit->setEnabled(true);
}

void Unbind(TEditNum* edit) {
  // The reference is dropped before the text is cleared, so that emptying the edit leaves the old
  // item's number alone.
  edit->unbind();
  edit->clear();
  edit->setEnabled(false);
}

}  // namespace

// Points the page's edits at the selected item, so it has to run after a change of selection, list
// or page. resetButtons is true when the buttons must be set from the item; baffleModelClick and
// mergeSideMountClick pass false, as the user has just set them.
void TLumoForm::BindItemControls(bool resetButtons) {
  if (tool_->settings.page == 1) {
    BindMergerItem();
  } else {
    BindCalculatorItem(resetButtons);
  }
  ColourPositions();
  DrawBaffleSketch();
}

void TLumoForm::BindCalculatorItem(bool resetButtons) {
  QRadioButton* buttons[] = {mergeNoStepBtn, mergeBaffleStepBtn, mergeBaffleDiffractionBtn};
  TAddData* item = tool_->add.GetSelected();
  if (!item) {
    for (TEditNum* e : {addGain, addDelayus, addDelaycm, addRadius, mergeStep, mergex, mergey, mergez})
      Unbind(e);
    addInvert->setChecked(false);
    addInvert->setEnabled(false);
    mergeBaffleGroup->setVisible(false);
    modelGroup->setEnabled(false);
    for (QRadioButton* b : buttons) {
      b->setChecked(false);
      b->setEnabled(false);
    }
    mergeSideMount->setVisible(false);
    return;
  }
  Bind(addGain, &item->gainDb, this, 3);
  Bind(addDelayus, &item->delay, this, 3);
  Bind(addDelaycm, &item->delayCm, this, 6);
  Bind(addRadius, &item->radius, this, 6);
  Bind(mergeStep, &item->stepFreq, this, 2);
  Bind(mergex, &item->x, this, 4);
  Bind(mergey, &item->y, this, 4);
  addInvert->setEnabled(true);
  addInvert->setChecked(item->invert);
  modelGroup->setEnabled(true);
  for (QRadioButton* b : buttons) b->setEnabled(true);
  if (resetButtons) {
    for (QRadioButton* b : buttons) b->setChecked(false);
    mergeSideMount->setVisible(false);
  }
  // An out-of-range model is brought to the nearest button, so -1 acts as 0 and 7 as 2; otherwise
  // the index could leave the array. The item keeps its own number.
  const int model = std::clamp(item->baffleModel, 0, 2);
  if (resetButtons) buttons[model]->setChecked(true);
  if (model == 0) {
    mergeBaffleGroup->setVisible(false);
    return;
  }
  mergeBaffleGroup->setVisible(true);
  const bool diffraction = model == 2;
  mergeSideMount->setVisible(diffraction);
  SetRowVisible(mergeStep, !diffraction);
  for (TEditNum* e : {mergeBaffleHeight, mergeBaffleWidth, mergeBaffleDepth, mergey})
    SetRowVisible(e, diffraction);
  if (!diffraction) {
    SetRowVisible(mergex, false);
    SetRowVisible(mergez, false);
    return;
  }
  // A side-mounted item is placed by z in place of x, any other by x in place of z. The edit not
  // in use is unbound as well as hidden, so it keeps no reference to the item.
  if (item->sideMount) {
    Unbind(mergex);
    SetRowVisible(mergex, false);
    Bind(mergez, &item->z, this, 4);
    SetRowVisible(mergez, true);
  } else {
    Unbind(mergez);
    SetRowVisible(mergez, false);
    Bind(mergex, &item->x, this, 4);
    SetRowVisible(mergex, true);
  }
  if (resetButtons) mergeSideMount->setChecked(item->sideMount);
}

void TLumoForm::BindMergerItem() {
  if (TMergeData* lower = tool_->merge.GetSelected(TMerge::Lower)) {
    Bind(mergeGainLower, &lower->gainDb, this, 2);
    Bind(mergeDelayLower, &lower->delay, this, 2);
  } else {
    Unbind(mergeGainLower);
    Unbind(mergeDelayLower);
  }
}

// --- lists ---------------------------------------------------------------------

int TLumoForm::ListNumber(QListWidget* list) const {
  // Any list but the upper one counts as Lower, even fileList, so callers that may be given
  // fileList test for it first.
  return list == mergeListUpper ? TMerge::Upper : TMerge::Lower;
}

void TLumoForm::FillList(QListWidget* list) {
  filling_ = true;
  list->clear();
  // Qt takes -1 as no current row, and it stands unless GetSelected writes an index.
  int selection = -1;
  if (list == fileList) {
    for (const LumoListEntry& e : tool_->add.ListEntries()) {
      auto* item = new QListWidgetItem(QString::fromStdString(e.text), list);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
      item->setToolTip(item->text());
    }
    tool_->add.GetSelected(&selection);
  } else {
    const int n = ListNumber(list);
    for (const LumoListEntry& e : tool_->merge.ListEntries(n)) {
      auto* item = new QListWidgetItem(QString::fromStdString(e.text), list);
      item->setToolTip(item->text());
    }
    tool_->merge.GetSelected(n, &selection);
  }
  // Items as wide as the list, room for its scroll bar left, so that a
  // longer text is elided: taken from the list's own size, which is set
  // before it shows, and the same whether the scroll bar appears or not.
  const int width = list->contentsRect().width() - list->verticalScrollBar()->sizeHint().width();
  for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(width, list->sizeHintForRow(i)));
  list->setCurrentRow(selection);
  filling_ = false;
}

// Adds without rebinding or recomputing, so that DropFiles can add many files and do both once at
// the end. A caller has to follow up with BindItemControls and Recompute.
void TLumoForm::AddFileTo(QListWidget* list, const QString& path) {
  const std::string name = path.toStdString();
  if (list == fileList) {
    tool_->add.AddItem(name);
  } else {
    tool_->merge.AddItem(ListNumber(list), name);
  }
  FillList(list);
}

void TLumoForm::AddFileClick(QListWidget* list) {
  const QString path = askOpenFile ? askOpenFile() : QString();
  if (path.isEmpty()) return;
  AddFileTo(list, path);
  BindItemControls(true);
  Recompute();
}

void TLumoForm::RemoveFileClick(QListWidget* list) {
  const int row = list->currentRow();
  if (list == fileList) {
    tool_->add.RemoveItem(row);
  } else {
    tool_->merge.RemoveItem(ListNumber(list), row);
  }
  FillList(list);
  // The edits may still refer to the removed item, so they are bound anew before Recompute.
  BindItemControls(true);
  Recompute();
}

void TLumoForm::PasteInto(QListWidget* list) {
  const std::optional<QString> nickname = askNickname ? askNickname() : std::nullopt;
  // Only a missing nickname cancels; an empty one still goes on to AddPasted.
  if (!nickname) return;
  const std::string name = nickname->toStdString();
  if (list == fileList) {
    tool_->add.AddPasted(name);
  } else {
    tool_->merge.AddPasted(ListNumber(list), name);
  }
  FillList(list);
  BindItemControls(true);
  Recompute();
}

void TLumoForm::fileListClick(int row) {
  TAdd& add = tool_->add;
  if (row < 0 || row >= add.Count()) return;
  // A click both selects the row and takes over its check mark, so ticking a file also makes it
  // the selected one. The row indexes the model directly, so the list has to keep the model's
  // order.
  add.list.selection = row;
  add.list.items[static_cast<std::size_t>(row)]->enabled =
      fileList->item(row)->checkState() == Qt::Checked;
  add.UpdateCurves();
  BindItemControls(true);
  Recompute();
}

void TLumoForm::mergeListClick(QListWidget* list, int row) {
  TMerge& merge = tool_->merge;
  const int n = ListNumber(list);
  if (row < 0 || row >= merge.Count(n)) return;
  merge.lists[static_cast<std::size_t>(n)].selection = row;
  merge.UpdateCurves();
  BindItemControls(true);
  Recompute();
}

// --- item switches ---------------------------------------------------------------

void TLumoForm::addInvertClick() {
  TAddData* item = tool_->add.GetSelected();
  if (!item) return;
  item->invert = addInvert->isChecked();
  Recompute();
}

void TLumoForm::baffleModelClick(int model) {
  QRadioButton* buttons[] = {mergeNoStepBtn, mergeBaffleStepBtn, mergeBaffleDiffractionBtn};
  if (TAddData* item = tool_->add.GetSelected()) {
    for (int k = 0; k < 3; ++k) buttons[k]->setChecked(k == model);
    // BindItemControls(false) leaves this box's mark alone, so the item's stored choice is put
    // into it here.
    if (model == 2) mergeSideMount->setChecked(item->sideMount);
    item->baffleModel = model;
    BindItemControls(false);
    Recompute();
  }
  DrawBaffleSketch();
}

void TLumoForm::mergeSideMountClick() {
  TAddData* item = tool_->add.GetSelected();
  if (!item) return;
  item->sideMount = mergeSideMount->isChecked();
  DrawBaffleSketch();
  BindItemControls(false);
  Recompute();
}

void TLumoForm::showResOnlyClick() {
  tool_->settings.showResOnly = showResOnly->isChecked();
  if (tool_->settings.page == 0) {
    tool_->add.UpdateCurves();
  } else {
    tool_->merge.UpdateCurves();
  }
  Recompute();
}

void TLumoForm::hidePhaseClick() {
  tool_->settings.hidePhase = hidePhase->isChecked();
  Recompute();
}

void TLumoForm::PageCntrlChange(int page) {
  // The page is set first because BindItemControls and DrawBaffleSketch both read settings.page.
  tool_->SetPage(page);
  BindItemControls(true);
  Recompute();
}

// --- plot menu -------------------------------------------------------------------

void TLumoForm::PopupCopyClick() {
  Image->refresh();
  QImage picture = Image->image();
  // The clipboard picture has one fixed size whatever the widget's is; scaled() stretches it
  // without keeping the proportions.
  if (picture.size() != QSize(LumoTool::kPlotWidth, LumoTool::kPlotHeight))
    picture = picture.scaled(LumoTool::kPlotWidth, LumoTool::kPlotHeight);
  QApplication::clipboard()->setImage(picture);
  tool_->CopyResult();
}

void TLumoForm::PopupSaveClick() {
  const QString path = askSaveFile ? askSaveFile() : QString();
  if (!path.isEmpty()) SaveResultTo(path);
}

bool TLumoForm::SaveResultTo(const QString& path) {
  const WriteResult result = tool_->SaveResult(path.toStdString());
  if (!result.ok)
    tool_->settings.prompter().warning(LumoSaveFailureText(result), kLumoSaveCaption);
  return result.ok;
}

// A right press on the plot opens the menu and is consumed, so the plot does not get it. Leave
// clears the readout but still goes on to the plot.
bool TLumoForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Image) {
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
      plotMenu->popup(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
      return true;
    }
    if (e->type() == QEvent::Leave) statusReadout->clear();
  }
  return QWidget::eventFilter(watched, e);
}

// --- drops -----------------------------------------------------------------------

void TLumoForm::dragEnterEvent(QDragEnterEvent* event) {
  // One local file among the dragged items is enough to accept; dropEvent later leaves out the
  // URLs that are not local.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void TLumoForm::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  DropFiles(event->position().toPoint(), paths);
  event->acceptProposedAction();
}

void TLumoForm::DropFiles(const QPoint& at, const QStringList& paths) {
  QListWidget* target = nullptr;
  const auto candidates = tool_->settings.page == 0
                              ? std::vector<QListWidget*>{fileList}
                              : std::vector<QListWidget*>{mergeListLower, mergeListUpper};
  for (QListWidget* list : candidates) {
    // The list's corner is mapped to window coordinates, the same ones the drop point uses. A list
    // of 200 by 300 at (10, 40) takes x from 10 to 209.
    const QRect area(list->mapTo(this, QPoint(0, 0)), list->size());
    if (list->isVisible() && area.contains(at)) target = list;
  }
  if (!target) return;
  for (const QString& path : paths) AddFileTo(target, path);
  BindItemControls(true);
  Recompute();
}

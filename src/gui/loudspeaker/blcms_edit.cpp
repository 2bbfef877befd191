/*
 * Lets the user edit two tables of a driver unit's nonlinear model, force factor and compliance
 * over excursion, as text in a modal window. Validate hands the text to the model and then
 * rewrites it from the model, so the box ends up showing what was kept. Ticking a display box
 * reaches event() as an update event with code 1 to 3 and goes on to flagChanged. The two edited
 * flags tell flagChanged whether typed text would be lost.
 */
#include "blcms_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/dialogs/dialog_support.h"
#include "core/document/app_context.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/blcms_table_text.h"
#include "loudspeaker/ts_driver_component.h"
#include "loudspeaker/ts_nonlin.h"
#include "loudspeaker_dialog_support.h"
#include "core/window_placement.h"

namespace {

constexpr char kCaption[] = "Bl(x) & Cms(x) edit";

// exec returns when the window closes; deletion then waits for the event loop, so the editor must
// live on the heap.
void RunModal(TBlCmsEdit& editor) {
  editor.exec();
  editor.deleteLater();
}

TBlCmsEdit::Runner& TheRunner() {
  static TBlCmsEdit::Runner runner = RunModal;
  return runner;
}

// Without the blocker setPlainText would fire textChanged and mark freshly shown text as edited.
void Show(QPlainTextEdit& edit, const std::string& text) {
  const QSignalBlocker blocker(&edit);
  edit.setPlainText(QString::fromStdString(DisplayText(text)));
}

}  // namespace

// An empty runner brings RunModal back.
void TBlCmsEdit::SetRunner(Runner runner) { TheRunner() = runner ? std::move(runner) : RunModal; }
void TBlCmsEdit::Run(TBlCmsEdit& editor) { TheRunner()(editor); }

TBlCmsEdit::TBlCmsEdit(QWidget* owner, TTSDriverComponent& driver, QPoint at)
    : QDialog(owner, Qt::Tool), driver_(driver) {
  setWindowTitle(kCaption);
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* tables = new QHBoxLayout;
  auto table = [this, tables](QGroupBox*& group, QPlainTextEdit*& edit, QPushButton*& validate,
                              std::initializer_list<TICheckBox*> flags) {
    group = new QGroupBox(this);
    auto* g = new QVBoxLayout(group);
    edit = new QPlainTextEdit(group);
    edit->setMinimumSize(190, 260);
    edit->setToolTip("One point a line: excursion (mm), blank or tab, value");
    g->addWidget(edit);
    for (TICheckBox* flag : flags) g->addWidget(flag);
    validate = PlainButton("Validate", group);
    g->addWidget(validate);
    tables->addWidget(group);
  };
  // The boxes must exist before the table calls, which place them in their groups; they go on
  // notifying the dialog itself.
  relBl_0 = NotifyingBox("Rel Bl at 0mm", this, 1);
  invCms = NotifyingBox("1/Cms", this, 2);
  relCms_0 = NotifyingBox("Rel Cms at 0mm", this, 3);
  table(blGroup, BlEdit, validateBlBtn, {relBl_0});
  table(cmsGroup, CmsEdit, validateCmsBtn, {invCms, relCms_0});
  top->addLayout(tables);
  computeBtn = PlainButton("Compute", this);
  computeBtn->setToolTip("Resimulate with the tables");
  top->addWidget(computeBtn, 0, Qt::AlignRight);

  TTSNonLinModel& m = model();
  relBl_0->setRef(&m.blRelative);
  invCms->setRef(&m.cmsAsStiffness);
  relCms_0->setRef(&m.cmsRelative);
  ShowBlTable();
  ShowCmsTable();
  connect(BlEdit, &QPlainTextEdit::textChanged, this, [this] { blEdited_ = true; });
  connect(CmsEdit, &QPlainTextEdit::textChanged, this, [this] { cmsEdited_ = true; });
  connect(validateBlBtn, &QPushButton::clicked, this, [this] { validateBl(); });
  connect(validateCmsBtn, &QPushButton::clicked, this, [this] { validateCms(); });
  connect(computeBtn, &QPushButton::clicked, this, [this] { compute(); });
  PlaceWindowAt(*this, at);
}

// Dereferences nonLin unchecked, so the unit must have a nonlinear model.
TTSNonLinModel& TBlCmsEdit::model() const { return *driver_.unit().nonLin; }

void TBlCmsEdit::ShowBlTable() {
  const TTSNonLinModel& m = model();
  blGroup->setTitle(QString::fromStdString(BlTableCaption(m)));
  Show(*BlEdit, BlTableText(m));
  blEdited_ = false;
}

void TBlCmsEdit::ShowCmsTable() {
  const TTSNonLinModel& m = model();
  cmsGroup->setTitle(QString::fromStdString(CmsTableCaption(m)));
  Show(*CmsEdit, CmsTableText(m));
  cmsEdited_ = false;
}

void TBlCmsEdit::validateBl() {
  model().ImportBl(TableLines(BlEdit->toPlainText().toStdString()));
  driver_.unit().modified = true;
  ShowBlTable();
}

void TBlCmsEdit::validateCms() {
  model().ImportCms(TableLines(CmsEdit->toPlainText().toStdString()));
  driver_.unit().modified = true;
  ShowCmsTable();
}

// Text that was typed but not validated is not imported here; the simulation uses the tables the
// model already holds.
void TBlCmsEdit::compute() {
  driver_.unit().modified = true;
  driver_.context().postUpdate(UPD_ALL);
}

// The flag already has its new value on entry. Ticking "Rel Cms at 0mm" gives code 3 with
// cmsRelative true; if typed text is to be validated, the flag goes back to false for the import
// and to true again before the table is shown.
void TBlCmsEdit::flagChanged(int code) {
  TTSNonLinModel& m = model();
  const bool bl = code == 1;
  bool& flag = code == 1 ? m.blRelative : code == 2 ? m.cmsAsStiffness : m.cmsRelative;
  if (bl ? blEdited_ : cmsEdited_) {
    const auto answer = driver_.context().prompter().question(
        "The table text was edited.\nValidate it before changing the display?", kCaption, Prompter::Buttons::YesNo);
    if (answer == Prompter::Answer::Yes) {
      flag = !flag;  // the text was typed under the old setting
      bl ? validateBl() : validateCms();
      flag = !flag;
    }
  }
  // Reached after a No as well: the table is rewritten from the model and the typed text is
  // dropped.
  bl ? ShowBlTable() : ShowCmsTable();
}

// Update events end here even when their code is outside 1 to 3; other events go to QDialog.
bool TBlCmsEdit::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    const int code = static_cast<UpdateEvent*>(e)->code();
    if (code >= 1 && code <= 3) flagChanged(code);
    return true;
  }
  return QDialog::event(e);
}

/*
 * Edits the force-factor and compliance tables of a driver unit as text, where the model may
 * refuse what was typed. An accepted text is replaced by the table as the model now holds it; a
 * refused one stays, with the reason under it. A display box changes the model's flag first and
 * then notifies the dialog, so flagChanged has to turn the flag back for a moment to read text
 * typed before the click. The edited flags mark text not yet validated, and showing a table clears
 * them.
 */
#include "blcms_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <tuple>

#include "core/dialogs/dialog_support.h"
#include "core/document/app_context.h"
#include "core/document/prompter.h"
#include "core/document/text_format.h"
#include "core/document/update_codes.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
#include "loudspeaker/drivers/blcms_table_text.h"
#include "loudspeaker/drivers/ts_driver_component.h"
#include "loudspeaker/drivers/ts_nonlin.h"
#include "loudspeaker/common/loudspeaker_dialog_support.h"
#include "core/window_placement.h"

namespace {

constexpr char kCaption[] = "Bl(x) & Cms(x) edit";

// The editor is released through the event loop after exec returns, so it has to be allocated with
// new.
void RunModal(TBlCmsEdit& editor) {
  editor.exec();
  editor.deleteLater();
}

// The static is created on first use and holds the one runner that SetRunner replaces and Run
// calls.
TBlCmsEdit::Runner& TheRunner() {
  static TBlCmsEdit::Runner runner = RunModal;
  return runner;
}

// Blocked signals keep the textChanged handlers from treating the program's own text as an edit.
void Show(QPlainTextEdit& edit, const std::string& text) {
  const QSignalBlocker blocker(&edit);
  edit.setPlainText(QString::fromStdString(DisplayText(text)));
}

// The refusal line under a table; empty hides it.
void ShowRefusal(QLabel& label, const std::string& text) {
  label.setText(QString::fromStdString(text));
  label.setVisible(!text.empty());
}

// What a Validate may change: the table's points.
template <std::size_t N>
auto TableState(int n, const std::array<double, N>& xs, const std::array<double, N>& values) {
  // Holds copies, so a state taken before an import can be compared with the arrays the import
  // changed in place.
  return std::tuple(n, xs, values);
}

}  // namespace

void TBlCmsEdit::SetRunner(Runner runner) { TheRunner() = runner ? std::move(runner) : RunModal; }
void TBlCmsEdit::Run(TBlCmsEdit& editor) { TheRunner()(editor); }

TBlCmsEdit::TBlCmsEdit(QWidget* owner, TTSDriverComponent& driver, QPoint at)
    : QDialog(owner, Qt::Tool), driver_(driver) {
  setWindowTitle(kCaption);
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* tables = new QHBoxLayout;
  auto table = [this, tables](QGroupBox*& group, QPlainTextEdit*& edit, QLabel*& refusal,
                              QPushButton*& validate, std::initializer_list<TICheckBox*> flags) {
    group = new QGroupBox(this);
    auto* g = new QVBoxLayout(group);
    edit = new QPlainTextEdit(group);
    edit->setMinimumSize(190, 260);
    edit->setToolTip("One point a line: excursion (mm), blank or tab, value");
    g->addWidget(edit);
    refusal = new QLabel(group);
    refusal->setObjectName("refusal");
    // The line wraps within the table's width: whole, and the dialog keeps
    // its width.
    refusal->setWordWrap(true);
    refusal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    refusal->hide();
    g->addWidget(refusal);
    for (TICheckBox* flag : flags) g->addWidget(flag);
    validate = PlainButton("Validate", group);
    g->addWidget(validate);
    tables->addWidget(group);
  };
  // Codes 1 to 3 are what flagChanged tells the boxes apart by: 1 belongs to the Bl table, 2 and 3
  // to the Cms table.
  relBl_0 = NotifyingBox("Rel Bl at 0mm", this, 1);
  invCms = NotifyingBox("1/Cms", this, 2);
  relCms_0 = NotifyingBox("Rel Cms at 0mm", this, 3);
  table(blGroup, BlEdit, blRefusal, validateBlBtn, {relBl_0});
  table(cmsGroup, CmsEdit, cmsRefusal, validateCmsBtn, {invCms, relCms_0});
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
  // An edit of the text answers the refusal: its line goes until the next
  // Validate.
  connect(BlEdit, &QPlainTextEdit::textChanged, this, [this] {
    blEdited_ = true;
    ShowRefusal(*blRefusal, {});
  });
  connect(CmsEdit, &QPlainTextEdit::textChanged, this, [this] {
    cmsEdited_ = true;
    ShowRefusal(*cmsRefusal, {});
  });
  connect(validateBlBtn, &QPushButton::clicked, this, [this] { validateBl(); });
  connect(validateCmsBtn, &QPushButton::clicked, this, [this] { validateCms(); });
  connect(computeBtn, &QPushButton::clicked, this, [this] { compute(); });
  PlaceWindowAt(*this, at);
}

TTSNonLinModel& TBlCmsEdit::model() const { return *driver_.unit().nonLin; }

// Text, caption, refusal line and edited flag are reset together, so that none of them describes
// an earlier text.
void TBlCmsEdit::ShowBlTable() {
  const TTSNonLinModel& m = model();
  blGroup->setTitle(QString::fromStdString(BlTableCaption(m)));
  Show(*BlEdit, BlTableText(m));
  ShowRefusal(*blRefusal, {});
  blEdited_ = false;
}

void TBlCmsEdit::ShowCmsTable() {
  const TTSNonLinModel& m = model();
  cmsGroup->setTitle(QString::fromStdString(CmsTableCaption(m)));
  Show(*CmsEdit, CmsTableText(m));
  ShowRefusal(*cmsRefusal, {});
  cmsEdited_ = false;
}

// The order matters: the state is copied before ImportBl can change it, and a refusal returns
// before ShowBlTable, which would overwrite the typed text and clear blEdited_.
bool TBlCmsEdit::validateBl() {
  TTSNonLinModel& m = model();
  const auto before = TableState(m.n_Bl_user, m.xBl, m.blUser);
  std::string refusal;
  if (!m.ImportBl(TableLines(BlEdit->toPlainText().toStdString()), &refusal, ShownBlLines(m))) {
    ShowRefusal(*blRefusal, refusal);
    return false;
  }
  // Validating an unchanged table leaves the modified mark alone; a different point count,
  // excursion or value sets it.
  if (TableState(m.n_Bl_user, m.xBl, m.blUser) != before) driver_.unit().modified = true;
  ShowBlTable();
  return true;
}

// Works as validateBl does, on the compliance arrays; the text is read under the current stiffness
// and relative flags, which is why flagChanged turns a flag back before calling it.
bool TBlCmsEdit::validateCms() {
  TTSNonLinModel& m = model();
  const auto before = TableState(m.n_Cms_user, m.xCms, m.cmsUser);
  std::string refusal;
  if (!m.ImportCms(TableLines(CmsEdit->toPlainText().toStdString()), &refusal, ShownCmsLines(m))) {
    ShowRefusal(*cmsRefusal, refusal);
    return false;
  }
  if (TableState(m.n_Cms_user, m.xCms, m.cmsUser) != before) driver_.unit().modified = true;
  ShowCmsTable();
  return true;
}

// Imports nothing: typed text must be validated first to take part in the simulation.
void TBlCmsEdit::compute() {
  driver_.unit().modified = true;
  driver_.context().postUpdate(UPD_ALL);
}

// Example: ticking "1/Cms" sets cmsAsStiffness to true and sends code 2. With edited text and a
// Yes, the flag returns to false, the text is imported as compliance, the flag becomes true again
// and the table appears as stiffness.
void TBlCmsEdit::flagChanged(int code) {
  TTSNonLinModel& m = model();
  const bool bl = code == 1;
  bool& flag = code == 1 ? m.blRelative : code == 2 ? m.cmsAsStiffness : m.cmsRelative;
  if (bl ? blEdited_ : cmsEdited_) {
    const auto answer = driver_.context().prompter().question(
        "The table text was edited.\nValidate it before changing the display?", kCaption, Prompter::Buttons::YesNo);
    if (answer == Prompter::Answer::Yes) {
      flag = !flag;  // the text was typed under the old setting
      if (!(bl ? validateBl() : validateCms())) {
        // Refused: the setting, the text and the line saying why all stay.
        for (TICheckBox* box : {relBl_0, invCms, relCms_0}) box->set();
        // Leaving here keeps the flag at its old value, and the boxes have just been set again to
        // match it.
        return;
      }
      flag = !flag;
    }
  }
  // After a No the typed text is lost here, since the table is written anew from the model.
  bl ? ShowBlTable() : ShowCmsTable();
}

// Every update event counts as handled, also one whose code belongs to no box.
bool TBlCmsEdit::event(QEvent* e) {
  if (e->type() == UpdateEvent::EventType()) {
    const int code = static_cast<UpdateEvent*>(e)->code();
    if (code >= 1 && code <= 3) flagChanged(code);
    return true;
  }
  return QDialog::event(e);
}

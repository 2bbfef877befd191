#pragma once
#include <QDialog>
#include <QPoint>
#include <functional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TICheckBox;
class TTSDriverComponent;
struct TTSNonLinModel;

// "Bl(x) & Cms(x) edit": the current unit's force-factor and compliance
// tables as text, absolute or relative to the small-signal values, Cms also
// as stiffness. "Validate" hands a text to the unit's model and shows what
// it kept, or leaves the text and the table as they are and says in one line
// under the text why it was refused; "Compute" resimulates everything.
class TBlCmsEdit : public QDialog {
  Q_OBJECT
 public:
  TBlCmsEdit(QWidget* owner, TTSDriverComponent& driver, QPoint at);

  // How the program runs the window (exec, then deleted); tests replace it.
  using Runner = std::function<void(TBlCmsEdit&)>;
  static void SetRunner(Runner runner);
  static void Run(TBlCmsEdit& editor);

  void ShowBlTable();
  void ShowCmsTable();
  // True when the text was taken (the unit is marked modified only when the
  // table changed).
  bool validateBl();
  bool validateCms();
  void compute();

  TICheckBox *relBl_0 = nullptr, *invCms = nullptr, *relCms_0 = nullptr;
  QGroupBox *blGroup = nullptr, *cmsGroup = nullptr;
  QPlainTextEdit *BlEdit = nullptr, *CmsEdit = nullptr;
  QLabel *blRefusal = nullptr, *cmsRefusal = nullptr;
  QPushButton *validateBlBtn = nullptr, *validateCmsBtn = nullptr, *computeBtn = nullptr;

 protected:
  bool event(QEvent* e) override;

 private:
  TTSNonLinModel& model() const;
  // A display flag changed: typed text is validated under the old flag
  // (the user agreeing) or dropped, then the table is shown anew.
  void flagChanged(int code);

  TTSDriverComponent& driver_;
  bool blEdited_ = false;
  bool cmsEdited_ = false;
};

#pragma once
#include <QPoint>

#include "core/dialogs/component_dialog.h"
#include "loudspeaker/enclosures/dialog_models.h"

class QComboBox;
class QLineEdit;
class ParamGrid;
class TBoxComponentBase;
class TEditNum;
class TICheckBox;

// The dialogs of the box family share a name field, a grid of the element's
// parameters with optimise boxes, "Show parameters", "Optimize" and, for
// the port and the passive radiator, a box reference, a unit count and
// "Nonlinear modeling". The element does the work; the dialog records the
// grid row an edit opened on so that the element's rule for that row runs.
class BoxFamilyConfig : public ComponentDialog {
  Q_OBJECT
 public:
  ~BoxFamilyConfig() override;
  TBoxComponentBase& element() const;

  QLineEdit* nickName = nullptr;
  ParamGrid* grid = nullptr;
  TICheckBox* showParam = nullptr;
  TICheckBox* opt = nullptr;
  TICheckBox* showRef = nullptr;
  TICheckBox* enableNonLin = nullptr;
  QComboBox* refNum = nullptr;
  QComboBox* nUnits = nullptr;
  // The row the last value edit opened on (-1: none).
  int editedRow() const { return editedRow_; }

 protected:
  struct Layout {
    const char* caption;
    int optCode;         // code of the "Optimize" box
    bool reference;      // box reference, unit count, "Nonlinear modeling"
    const char* countLabel = "";  // the unit count's label
  };
  BoxFamilyConfig(QWidget* owner, TBoxComponentBase& element, QPoint at, const Layout& layout);
  // The grid's shown rows by the reference (port 3/4, radiator 7/8).
  virtual int rowsShown() const = 0;
  virtual void rowEdited(int row) { editedRow_ = row; }
  virtual void referenceChanged() {}
  virtual void unitCountChanged(int count) {}
  virtual void stepped(int row) {}
  // Refills the grid and shows every bound control (no side effects).
  void refresh();
  void fillReferences();
  // The grid as tall as its rows.
  void fitGrid();
  void closeEvent(QCloseEvent* e) override;

  ReferenceList references_;
  int editedRow_ = -1;

 private:
  void nonLinClicked();
};

// "Port configuration": length, radius, area and Fb.
class TPortConfig : public BoxFamilyConfig {
  Q_OBJECT
 public:
  TPortConfig(QWidget* owner, TBoxComponentBase& port, QPoint at);
  TEditNum* loss = nullptr;
  TEditNum* ecm = nullptr;

 protected:
  void handle(int code, long param) override;
  int rowsShown() const override;
  void rowEdited(int row) override;
  void referenceChanged() override;
  void unitCountChanged(int count) override;
};

// "Passive radiator": Rmp, Mmp, Cmp, Sd, Vap, Qmp, fp, fb.
class TAbrConfig : public BoxFamilyConfig {
  Q_OBJECT
 public:
  TAbrConfig(QWidget* owner, TBoxComponentBase& radiator, QPoint at);
  TEditNum* xmax = nullptr;

 protected:
  void handle(int code, long param) override;
  int rowsShown() const override;
  void rowEdited(int row) override;
  void referenceChanged() override;
  void unitCountChanged(int count) override;
  void stepped(int row) override;
};

// "Box configuration": V, fill, Qb, Ql.
class TBoxConfig : public BoxFamilyConfig {
  Q_OBJECT
 public:
  TBoxConfig(QWidget* owner, TBoxComponentBase& box, QPoint at);

 protected:
  void handle(int code, long param) override;
  int rowsShown() const override { return 4; }
};

// "Box load config": the referenced driver and its air-load factor B.
class TBoxLConfig : public ComponentDialog {
  Q_OBJECT
 public:
  TBoxLConfig(QWidget* owner, TBoxComponentBase& load, QPoint at);
  QLineEdit* nickName = nullptr;
  QComboBox* refNum = nullptr;
  TEditNum* B = nullptr;

 protected:
  void handle(int code, long param) override;

 private:
  void bindB();
  ReferenceList references_;
};

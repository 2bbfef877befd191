#pragma once
// A design in simulate mode on the 1000-point log grid holding processor
// blocks, whose dialogs open through the schematic's click.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <cstdio>
#include <sstream>

#include "core/component_ui_registry.h"
#include "core/plot_view.h"
#include "core/ticheckbox.h"
#include "core/update_event.h"
// clang-format off
#include "../core/dialogs/dialog_fixture.h"
// clang-format on
#include "gs_gui_fixture.h"

class ProcDialogFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    design->editMode = false;
    SetLogGrid(*design);
  }
  template <class Block>
  Block* AddBlock(int typeId) {
    auto* b = Add<Block>(typeId);
    b->pt[0] = {20, 20};
    b->UpdateGeometry();
    b->Compute(design->Settings().s.data());
    return b;
  }
  // Opens the block's dialog with a click inside it, as the schematic does.
  template <class Dialog>
  Dialog* Open(TComponentBase& block) {
    EXPECT_TRUE(block.Click(Inside(block).x(), Inside(block).y()));
    auto* dialog = qobject_cast<Dialog*>(ComponentUi().active());
    if (dialog) {
      dialog->show();
      Settle();
    }
    return dialog;
  }
  std::string Saved() {
    std::ostringstream out;
    design->Save(out);
    return out.str();
  }
  // The user picks an item of a list.
  static void Choose(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    emit box->activated(i);
  }
  static void TypeEnter(QLineEdit* e, const QString& text) {
    Type(e, text);
    Enter(e);
  }
  static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    w->setFocus();
    QTest::keyClick(w, key, mods);
  }
  // The posts since the last call.
  std::vector<int> Posts() {
    std::vector<int> p = ctx.posted;
    ctx.posted.clear();
    return p;
  }
  static void Refresh(QWidget* dialog) {
    ComponentUi().postToActive(UPD_DIALOG_VALUES);
    UpdateEvent setup(UPD_DIALOG_SETUP);
    QCoreApplication::sendEvent(dialog, &setup);
    Settle();
  }
  // Pixels of pure red (the "Mag" curves) in a picture.
  static int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000) ++n;
    return n;
  }
  // Saves the dialog's picture and returns it.
  static QImage Picture(QWidget* w, const std::string& name) {
    const QImage image = w->grab().toImage();
    const std::string path = TestOutputPath(name);
    image.save(QString::fromStdString(path));
    std::printf("picture: %s\n", path.c_str());
    return image;
  }
  static std::vector<int> Codes(std::initializer_list<int> c) { return c; }
};

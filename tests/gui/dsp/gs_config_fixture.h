#pragma once
// A design in simulate mode on a log grid with one transfer-function block
// at (20, 20), its dialog opened by a click, pictures and saves at hand.
#include <QComboBox>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/components/component_base.h"
// clang-format off
#include "../core/dialogs/dialog_fixture.h"
// clang-format on
#include "dsp/gs_block.h"
#include "dsp/gs_config.h"
#include "gs_gui_fixture.h"

class GsConfigFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    design->editMode = false;
    SetLogGrid(*design);
    block = Add<TGsComponent>(CT_GS);
    block->pt[0] = {20, 20};
    block->UpdateGeometry();
  }
  void TearDown() override {
    TGsConfig::ResetFileChoosers();
    DialogFixture::TearDown();
  }
  TGsConfig* Open(int kind = -1) {
    if (kind >= 0) {
      block->data[0].gsType = kind;
      block->SelectKind();
    }
    EXPECT_TRUE(block->Click(Inside(*block).x(), Inside(*block).y()));
    auto* dialog = qobject_cast<TGsConfig*>(ComponentUi().active());
    if (dialog) {
      dialog->show();
      Settle();
    }
    return dialog;
  }
  void Picture(QWidget* w, const std::string& name) {
    Grab(w, QString::fromStdString(name));
    std::printf("picture: %s\n", TestOutputPath(name + ".png").c_str());
  }
  std::string Saved() {
    std::ostringstream out;
    design->Save(out);
    return out.str();
  }
  void Choose(int index, QComboBox* box) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  TGsComponent* block = nullptr;
};

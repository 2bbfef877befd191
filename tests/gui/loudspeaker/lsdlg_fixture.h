#pragma once
// A design in simulate mode on a 1000-point log grid for the loudspeaker
// dialogs, opened through the component UI registry as a click does.
#include <QComboBox>
#include <cmath>
#include <sstream>

// clang-format off
#include "core/components/component_base.h"
#include "../core/dialogs/dialog_fixture.h"
// clang-format on
#include "core/update_event.h"
#include "core/support/angles.h"

class LsDialogFixture : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    UseLogGrid(*design);
  }
  // Simulate mode on 1000 points from 20 Hz to 20 kHz.
  static void UseLogGrid(TGenFilter& d) {
    d.editMode = false;
    TGenSettings& st = d.Settings();
    st.f.assign(1000, 0);
    st.s.assign(1000, TComplex());
    for (std::size_t i = 0; i < 1000; ++i) {
      st.f[i] = 20 * std::pow(1000.0, static_cast<double>(i) / 999);
      st.s[i] = TComplex(0, kTwoPiRounded * st.f[i]);
    }
  }
  template <class Dialog>
  Dialog* Open(TComponentBase& c) {
    EXPECT_TRUE(ComponentUi().open(c, AppContext::EditAction::Edit, 10, 10));
    auto* d = qobject_cast<Dialog*>(ComponentUi().active());
    if (d) {
      d->show();
      Settle();
    }
    return d;
  }
  std::string Saved() {
    std::ostringstream out;
    design->Save(out);
    return out.str();
  }
  static void Send(QWidget* d, int code) {
    UpdateEvent e(code);
    QCoreApplication::sendEvent(d, &e);
  }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
};

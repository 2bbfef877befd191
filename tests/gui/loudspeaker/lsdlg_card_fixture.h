#pragma once
// The loudspeaker dialogs' fixture with the group windows registered, so an
// enclosure card opens its window, and the wizard run open (not exec), kept
// in `wizard`.
#include "loudspeaker/enclosures/kav_wizard.h"
#include "lsdlg_fixture.h"
#include "shell/group/group_windows.h"

class LsCardFixture : public LsDialogFixture {
 protected:
  void SetUp() override {
    LsDialogFixture::SetUp();
    RegisterGroupWindows(ComponentUi(), {[this] { ++graphRefreshes; }, nullptr});
    TKavWizard::SetRunner([this](TKavWizard& w) {
      wizard = &w;
      w.open();
    });
  }
  void TearDown() override {
    TKavWizard::SetRunner(nullptr);
    LsDialogFixture::TearDown();
  }

  TKavWizard* wizard = nullptr;
  int graphRefreshes = 0;
};

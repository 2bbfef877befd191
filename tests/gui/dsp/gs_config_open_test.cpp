// Opening the filter-block dialog on every kind of a saved design
// (tests/data/dsp/gs_dialog.kav from `quenor_xcheck_dump gs_dialog_fixture`:
// "TF 0" .. "TF 12", one block of each kind with values other than a new
// block's, in a chain from a generator into 8 ohm). Each dialog opens by
// Edit and then takes the program's refresh (0x200): the groups of its
// kind show, and the design stays as it was.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "core/document/project_file.h"
#include "core/document/update_codes.h"
#include "core/ticheckbox.h"
#include "core/teditnum.h"
#include "core/param_grid.h"
#include "gs_config_fixture.h"

namespace {

class gui_gsconfig_open : public GsConfigFixture {};

struct KindCase {
  int kind;
  const char* groups;  // the visible groups, A..G
  bool orderControls;  // nLpHp, fcMult and useFcMult with A
  bool wizard;
};

TEST_F(gui_gsconfig_open, EveryKindOfTheSavedDesign) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("dsp/gs_dialog.kav"), ctx);
  ASSERT_TRUE(read.opened);
  ASSERT_EQ(read.designs.size(), 1u);
  design = std::move(read.designs[0]);
  design->modified = false;
  ctx.posted.clear();
  std::vector<TGsComponent*> blocks;
  for (TComponentBase* c = design->components.head; c; c = c->next)
    if (c->typeId == CT_GS) blocks.push_back(static_cast<TGsComponent*>(c));
  ASSERT_EQ(blocks.size(), static_cast<std::size_t>(TGsComponent::kKinds));
  const std::string before = Saved();

  const std::vector<KindCase> cases = {
      {0, "AC", true, true},   {1, "AC", true, true},   {2, "AC", false, false}, {3, "AC", false, false},
      {4, "AC", false, false}, {5, "AC", false, false}, {6, "AC", false, false}, {7, "BD", false, false},
      {8, "BD", false, false}, {9, "E", false, false},  {10, "ABC", false, false},
      {11, "ABCF", false, false}, {12, "BG", false, false},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    TGsComponent* b = blocks[static_cast<std::size_t>(c.kind)];
    ASSERT_EQ(b->data[0].gsType, c.kind);
    const QPoint at = Inside(*b);
    ASSERT_TRUE(b->Edit(at.x(), at.y()));
    auto* d = qobject_cast<TGsConfig*>(ComponentUi().active());
    ASSERT_NE(d, nullptr);
    d->show();
    Settle();
    ComponentUi().postToActive(UPD_DIALOG_VALUES);
    Settle();

    const std::pair<char, QGroupBox*> groups[] = {{'A', d->groupA}, {'B', d->groupB}, {'C', d->groupC},
                                                  {'D', d->groupD}, {'E', d->groupE}, {'F', d->groupF},
                                                  {'G', d->groupG}};
    for (auto [name, group] : groups)
      EXPECT_EQ(group->isVisible(), std::string(c.groups).find(name) != std::string::npos) << name;
    EXPECT_EQ(d->nLpHp->isVisible(), c.orderControls);
    EXPECT_EQ(d->fcMult->isVisible(), c.orderControls);
    EXPECT_EQ(d->useFcMult->isVisible(), c.orderControls);
    EXPECT_EQ(d->wizardBtn->isVisible(), c.wizard);
    if (c.orderControls) {
      EXPECT_EQ(d->nLpHp->currentIndex(), b->lpHp.data[0].N - 1);
    }
    switch (c.kind) {
      case 7:
      case 8:
        EXPECT_EQ(d->foPre->text(), c.kind == 7 ? "fo" : "fs");
        EXPECT_EQ(d->useGlobalFs->isVisible(), c.kind == 8);
        break;
      case 9:
        EXPECT_EQ(d->targetFileName->text(), "---");
        break;
      case 10: {
        EXPECT_EQ(d->grid->textColumns(), 2);
        EXPECT_EQ(d->grid->rowCount(), 17);
        const int gridRight = d->grid->mapTo(d, QPoint(d->grid->width(), 0)).x();
        EXPECT_GE(d->groupB->mapTo(d, QPoint(0, 0)).x(), gridRight);
        break;
      }
      case 11:
        EXPECT_TRUE(d->biQuadN->isVisible());  // a low-pass: the order shows
        EXPECT_EQ(d->biQuadNbits->currentText(), "Inf");
        break;
      case 12:
        EXPECT_FALSE(d->grid->isVisible());
        break;
    }
    char name[16];
    std::snprintf(name, sizeof name, "kind_%02d", c.kind);
    Picture(d, name);
    d->close();
    Settle();
  }
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(design->modified);
  EXPECT_TRUE(ctx.posted.empty());
}

// The biquad's order box shows only for the types that have an order.
TEST_F(gui_gsconfig_open, BiquadOrderOnlyForLowHighAndAllpass) {
  TGsConfig* d = Open(11);
  ASSERT_NE(d, nullptr);
  for (int type = 0; type < d->biQuadType->count(); ++type) {
    const QString text = d->biQuadType->itemText(type);
    SCOPED_TRACE(text.toStdString());
    Choose(type, d->biQuadType);
    const bool ordered = text == "LP" || text == "HP" || text == "Allpass";
    EXPECT_EQ(d->biQuadN->isVisible(), ordered);
  }
}

}  // namespace

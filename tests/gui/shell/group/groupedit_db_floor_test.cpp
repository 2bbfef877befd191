// A dB parameter opened from a parts grid gets finite limits.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>

#include "core/component_ui_registry.h"
#include "core/components/comp.h"
#include "core/components/component_types.h"
#include "core/dialogs/tcompdialog.h"
#include "core/document/gen_filter.h"
#include "core/teditnum.h"
#include "../main_window/main_window_support.h"

TEST(groupedit_db_floor, AZeroHardMinimumOpensAtMinus240Decibels) {
  ScriptedShellPrompter prompter;
  const std::string dir = MakeTestDir("dbfloor");
  ShellContext context(AppPaths(dir, dir, dir), prompter, nullptr);
  TGenFilter design(context, false);
  TComponentBase* part = CreateComponent(CT_RESISTOR, &design);
  design.components.Append(part);
  TComp level(part, StepMode::Level, "Gain", 1.0, 0.0, 10.0, "%2.2f", "%2.2f", "dB", 1.0);
  // Zero has no decibel value, as 20 * log10(0) is minus infinity, so the editor has to put a
  // finite limit in its place.
  level.hardMin = 0;
  level.hardMax = 10;
  ASSERT_TRUE(context.openParameterEditor(*part, level, 100, 100, true));
  TCompDialog* editor = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Matching on the parameter's address passes over any other open editor.
    if (auto* d = qobject_cast<TCompDialog*>(w); d && d->parameter() == &level) editor = d;
  }
  ASSERT_NE(editor, nullptr);
  const NumField& field = editor->comp()->field();
  EXPECT_TRUE(field.dB());
  EXPECT_TRUE(std::isfinite(field.minValue()));
  // The field holds plain factors, not decibels: -240 dB is 10^(-240 / 20) = 1e-12.
  EXPECT_NEAR(20 * std::log10(field.minValue()), -240, 1e-9);
  // The upper limit needs no replacing: 20 * log10(10) = 20 dB.
  EXPECT_NEAR(20 * std::log10(field.maxValue()), 20, 1e-9);
  // The editor points at level, so it goes before level leaves scope.
  delete editor;
  ComponentUi().reset();
}

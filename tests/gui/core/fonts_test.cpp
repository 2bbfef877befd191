/*
 * Checks that InstallFontSubstitutions leads Arial and Times New Roman to the Liberation families,
 * both in Qt's substitution table and in the font matched.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

#include "core/fonts.h"

TEST(Fonts, WindowsNamesResolveToLiberationFonts) {
  InstallFontSubstitutions();
  // Qt keeps substitutes in lower case.
  EXPECT_EQ(QFont::substitute("Arial").toLower().toStdString(), "liberation sans");
  EXPECT_EQ(QFont::substitute("Times New Roman").toLower().toStdString(), "liberation serif");
  // QFontInfo reports the font really found, so this needs the Liberation fonts installed.
  EXPECT_EQ(QFontInfo(QFont("Arial")).family().toStdString(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(QFont("Times New Roman")).family().toStdString(), "Liberation Serif");
}

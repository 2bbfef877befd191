/*
 * Registers fallback families that Qt uses where the requested font is not installed.
 */
#include "fonts.h"

#include <QFont>

void InstallFontSubstitutions() {
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Times New Roman", "Liberation Serif");
}

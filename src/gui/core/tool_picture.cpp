/*
 * Builds the painting functions for tool buttons; each one owns a copy of its name or label, so it
 * can run after the caller's string_view has gone.
 */
#include "tool_picture.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <string>

#include "symbols.h"

ToolPicture SymbolToolPicture(std::string_view symbol) {
  return [name = std::string(symbol)](QPainter& p, int side) {
    const QSize size = SchematicSymbolSize(name);
    // Leaves two pixels on each side and never enlarges: side 28 with a symbol 48 wide gives 24 /
    // 48 = 0.5.
    const double scale = std::min(1.0, (side - 4.0) / std::max(size.width(), size.height()));
    p.translate(side / 2.0, side / 2.0);
    p.scale(scale, scale);
    PaintSchematicSymbol(p, name, 0, 0);
  };
}

ToolPicture LabelToolPicture(std::string_view text) {
  return [label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))](
             QPainter& p, int side) {
    QFont font("Arial");
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.drawRect(2, 2, side - 5, side - 5);
    p.drawText(QRect(0, 0, side, side), Qt::AlignCenter, label);
  };
}

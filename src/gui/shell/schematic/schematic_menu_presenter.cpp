#include "schematic_menu_presenter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {

QAction* AddItem(QMenu& menu, const char* text, bool enabled, SchematicCommand command) {
  QAction* a = menu.addAction(QString::fromLatin1(text));
  a->setEnabled(enabled);
  a->setData(static_cast<int>(command));
  return a;
}

}  // namespace

SchematicCommand QMenuPresenter::show(SchematicMenu which, const SchematicMenuState& s, int x, int y) {
  // A press that reached the schematic while an earlier menu was still up
  // closes that menu and its open submenus first: left up, they would stay
  // live under the new menu and the window its item opens.
  while (QWidget* earlier = QApplication::activePopupWidget()) earlier->close();
  QMenu menu(canvas_);
  if (which == SchematicMenu::Full) {
    menu.setObjectName("imageMenu");
    AddItem(menu, "Rotate", s.rotate, SchematicCommand::Rotate);
    AddItem(menu, "Copy", s.copy, SchematicCommand::Copy);
    AddItem(menu, "Cut", s.cut, SchematicCommand::Cut);
    AddItem(menu, "Paste", s.paste, SchematicCommand::Paste);
    AddItem(menu, "Delete", s.del, SchematicCommand::Delete);
    AddItem(menu, "Group", s.group, SchematicCommand::Group);
    AddItem(menu, "Ungroup", s.ungroup, SchematicCommand::Ungroup);
  } else {
    menu.setObjectName("imageMenu2");
  }
  QMenu* insert = menu.addMenu("Insert");
  AddItem(*insert, "Passive HP/LP filter", s.insertPassive, SchematicCommand::InsertPassive);
  QAction* chosen = menu.exec(canvas_->mapToGlobal(QPoint(x, y)));
  return chosen ? static_cast<SchematicCommand>(chosen->data().toInt()) : SchematicCommand::None;
}

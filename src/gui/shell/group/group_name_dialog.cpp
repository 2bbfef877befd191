/*
 * Lets the user edit the group name of one component. The button and the Enter key both lead to
 * Accept, which stores the text through SetGName and then closes the window; closing it any other
 * way skips the store. The component is held by reference and must outlive the dialog.
 */
#include "group_name_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/components/component_base.h"
#include "core/window_placement.h"

GroupNameDialog::GroupNameDialog(TComponentBase& component, QPoint topLeft, QWidget* owner)
    : QWidget(owner, Qt::Tool), component_(component) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Group individual name");
  // Modal without a nested event loop: the schematic's click handler returns.
  setWindowModality(Qt::ApplicationModal);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(4);
  edit_ = new QLineEdit(QString::fromStdString(component.gname), this);
  edit_->setObjectName("gname");
  edit_->setFixedWidth(201);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setStyleSheet("font-weight: bold; color: green;");
  row->addWidget(edit_);
  row->addWidget(ok);
  connect(ok, &QPushButton::clicked, this, &GroupNameDialog::Accept);
  connect(edit_, &QLineEdit::returnPressed, this, &GroupNameDialog::Accept);
  // The fixed size never falls below what the layout needs: a hint of 280 by 30 wins over 263 by
  // 25.
  setFixedSize(std::max(263, sizeHint().width()), std::max(25, sizeHint().height()));
  PlaceWindowAt(*this, topLeft);
}

void GroupNameDialog::Accept() {
  component_.SetGName(edit_->text().toStdString());
  close();
}

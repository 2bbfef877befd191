/*
 * Shows a group's value sets in a small popup and switches to the one chosen. The constructor
 * fills the combo from the group and selects its current set; Switch hands the chosen index to
 * SwitchValueSet and closes the popup. The window deletes itself on closing, so callers must not
 * keep a pointer to it.
 */
#include "group_list_popup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "core/component_ui_registry.h"
#include "core/components/component_group.h"
#include "core/document/gen_filter.h"
#include "shell/group_editing.h"
#include "core/window_placement.h"

namespace {

// Passes on the two refresh steps only; the popup has no grid or description to refill, so the
// other hooks keep their inherited behaviour.
class PopupHooks : public GroupEditHooks {
 public:
  explicit PopupHooks(const GroupWindowServices& s) : s_(s) {}
  void refreshGraphs() override {
    if (s_.refreshGraphs) s_.refreshGraphs();
  }
  void redrawSchematic() override {
    if (s_.redrawSchematic) s_.redrawSchematic();
  }

 private:
  const GroupWindowServices& s_;
};

}  // namespace

GroupListPopup::GroupListPopup(TComponentGroup& group, QPoint point, GroupWindowServices services,
                               QWidget* owner)
    : QWidget(owner, Qt::Popup), group_(group), services_(std::move(services)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Group components");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  groupList_ = new QComboBox(this);
  groupList_->setObjectName("groupList");
  groupList_->setToolTip("Click on the arrow to select another setting");
  {
    const QSignalBlocker block(groupList_);
    for (int i = 0; i < group.ListCount(); ++i)
      groupList_->addItem(QString::fromStdString(group.List(i).nickName));
    groupList_->setCurrentIndex(group.index);
  }
  row->addWidget(groupList_);
  connect(groupList_, &QComboBox::activated, this, &GroupListPopup::Switch);
  resize(291, 22);
  // Centred under the point: with a width of 291 and x at 500, the left edge is asked for at 500 -
  // 145 = 355.
  PlaceWindowAt(*this, QPoint(point.x() - width() / 2, point.y()));
}

void GroupListPopup::Switch(int index) {
  // A group without a design has nothing to switch, and the popup then stays open.
  if (!group_.owner) return;
  PopupHooks hooks(services_);
  SwitchValueSet(*group_.owner, group_, index, hooks);
  close();
}

void GroupListPopup::closeEvent(QCloseEvent* event) {
  ComponentUi().clearIfActive(this);
  QWidget::closeEvent(event);
}

/*
 * Tells the registry how to open the windows that belong to groups: one function for the name
 * editor and one that picks a window by the kind of dialog asked for. Each request creates a new
 * window.
 */
#include "group_windows.h"

#include "core/component_ui_registry.h"
#include "group_edit_window.h"
#include "group_list_popup.h"
#include "group_name_dialog.h"
#include "loudspeaker/enclosures/adv_box.h"

void RegisterGroupWindows(ComponentUiRegistry& registry, GroupWindowServices services) {
  registry.registerNameEditor([](const ComponentUiRegistry::Request& r) -> ComponentUiRegistry::Opening {
    return {new GroupNameDialog(r.component, r.bounds.topLeft(), r.owner), false};
  });
  // The services are copied because this function runs long after registration has returned. The
  // registry is captured by reference and so must stay at the same address.
  registry.registerGroupOpener([&registry, services](TComponentGroup& group, AppContext::GroupDialog which,
                                                     QPoint screen) -> ComponentUiRegistry::Opening {
    QWidget* owner = registry.defaultOwner();
    switch (which) {
      case AppContext::GroupDialog::ValueSets:
        return {new GroupListPopup(group, screen, services, owner), true};
      case AppContext::GroupDialog::Properties:
        return {new GroupEditWindow(group, screen, services, owner), true};
      case AppContext::GroupDialog::Enclosure:
        return {new TAdvBox(owner, group, screen,
                            [services] {
                              // Either service may be unset, so each is tested before the call.
                              if (services.refreshGraphs) services.refreshGraphs();
                              if (services.redrawSchematic) services.redrawSchematic();
                            }),
                true};
      // Any other kind opens no window and gives an empty result.
      default:
        return {};
    }
  });
}

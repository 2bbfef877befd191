#pragma once
#include <functional>
#include <map>

#include "core/app_context.h"

class QWidget;
class TComponentBase;

// Which dialog opens for which kind of component. Each kind's GUI code
// registers an opener for its type id; the context routes edit requests
// here, so the model never needs to know a dialog class.
class ComponentEditorRegistry {
 public:
  // Opens the kind's dialog at a pixel point, owned by parent; true when a
  // dialog opened.
  using Opener =
      std::function<bool(TComponentBase&, AppContext::EditAction, int x, int y, QWidget* parent)>;

  // Replaces an earlier opener of the same type.
  void registerOpener(int typeId, Opener opener);
  const Opener* find(int typeId) const;
  bool contains(int typeId) const { return find(typeId) != nullptr; }
  // False when nothing is registered for the type.
  bool open(int typeId, TComponentBase& component, AppContext::EditAction action, int x, int y,
            QWidget* parent) const;

  // Opens the dialog registered for the component's own type.
  bool open(TComponentBase& component, AppContext::EditAction action, int x, int y,
            QWidget* parent) const;

 private:
  std::map<int, Opener> openers_;
};

// The program-wide registry the dialogs register into.
ComponentEditorRegistry& ComponentEditors();

#pragma once
#include <vector>

#include "core/document/app_context.h"

class ComponentUiRegistry;

// The windows of the acoustic kinds. The box, box-load, port and
// passive-radiator dialogs open; the T/S and measured driver editors, the
// radiation, horn and baffle dialogs are not built yet: their openers record
// what was asked and open nothing, so the click goes on as for a kind
// without a window.
struct LoudspeakerDialogRequest {
  int typeId = 0;
  AppContext::EditAction action = AppContext::EditAction::Click;
  bool valueEdit = false;
  const char* dialog = "";  // the window that will open, by its class name
};

void RegisterLoudspeakerUis(ComponentUiRegistry& registry);

// The dialog a kind opens ("TRadConfig", ...); null for other kinds.
const char* LoudspeakerDialogName(int typeId);

// The requests recorded so far, the latest ones only.
inline constexpr int kMaxRecordedLoudspeakerRequests = 100;
std::vector<LoudspeakerDialogRequest>& LoudspeakerDialogRequests();

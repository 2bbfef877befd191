#pragma once

// Codes of the update protocol: whatever changes a design ends by posting one
// of these to the main window, which recomputes and redraws accordingly.
enum UpdateBits : int {
  UPD_SCHEMATIC = 0x01,
  UPD_GRAPHS = 0x02,
  UPD_PRECOMPUTE = 0x04,
  UPD_SOLVE = 0x08,
  UPD_RESPONSE = 0x10,
  UPD_DIALOG_VALUES = 0x200,
};

enum UpdateCodes : int {
  UPD_REDRAW = 3,
  UPD_RESPONSE_SCHEMATIC = 17,
  UPD_RESPONSE_GRAPHS = 18,
  UPD_RESPONSE_REDRAW = 19,
  UPD_RESIMULATE = 24,
  UPD_RESIMULATE_SCHEMATIC = 25,
  UPD_RESIMULATE_GRAPHS = 26,
  UPD_RESIMULATE_REDRAW = 27,
  UPD_RECOMPUTE_GRAPHS = 30,
  UPD_ALL = 31,
};

// The graph window's "Clone" boxes notify it with this code plus their page.
constexpr int UPD_GRAPH_CLONE_FIRST = 10;

// Window message numbers kept for the codes' sake (posted as custom events).
constexpr int WM_UPDATE_NOTIFY = 1124;
constexpr int WM_UPDATE_NOTIFY2 = 1125;
// The merge tool's bound edits notify its window with this message.
constexpr int WM_LUMO_NOTIFY = 1225;
// Code a dialog sends itself while it sets up; it never marks a design modified.
constexpr int UPD_DIALOG_SETUP = 0xffff;

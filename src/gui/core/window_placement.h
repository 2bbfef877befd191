#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

// Where a window opened at a point goes: every window the program opens at a
// click, a cell or a button (component dialogs, editors, wizards, value
// editors, the start-up and message boxes) keeps its whole frame inside the
// available area of the screen, moved as little as needed.

// The frame's top-left after the least move that brings frame into area; a
// frame larger than the area keeps its top-left corner (title bar) inside.
QPoint TopLeftInside(const QRect& frame, const QRect& area);

// Where a frame of `frame` size goes beside the frame `companion` (a tool's
// graph beside the tool): right of it, else left of it, else below, else
// above, each level with the companion's edge and moved into `area` as
// TopLeftInside does; the first that stands clear of the companion, or
// when none does (a small screen), the one that covers least of it.
QPoint TopLeftBeside(const QRect& companion, QSize frame, const QRect& area);

// The available area of the screen at a global point (the window manager's
// panels left out), else of the primary screen.
QRect AvailableAreaAt(QPoint point);

// The width a window needs for its caption to show whole in the title bar,
// the title bar's icon and buttons included; 0 without a caption or frame.
int CaptionWidth(const QWidget& window);

// Puts the window's frame with its top-left at `at` and keeps the frame
// inside the screen's available area, also once it is laid out and shown
// and whenever it grows; a window larger than the area is made as small as
// the area, as far as its minimum size allows. When shown it is at least as wide as its caption
// needs.
void PlaceWindowAt(QWidget& window, QPoint at);
// Puts the window beside its companion window (TopLeftBeside), so that
// the two open side by side rather than one over the other, then keeps it
// on the screen as PlaceWindowAt does.
void PlaceWindowBeside(QWidget& window, const QWidget& companion);
// The same rule for a window already put where it belongs (centred on its
// owner, say): only moved as far as needed to stay on the screen.
// With followGrowth false only its showing is watched (and the window
// manager's placing it): the program may size it larger later (a window the
// user works in at any size, the schematic).
void KeepWindowOnScreen(QWidget& window, bool followGrowth = true);
// A window without a place of its own (a box before the main window
// shows): in the middle of the screen's available area, with the size it
// shows with.
void CentreWindowOnScreen(QWidget& window);

// Shows a top-level window in front and active: a minimised one is restored
// first (show alone leaves it minimised).
void BringWindowToFront(QWidget& window);

#pragma once
#include <QPoint>
#include <string>

class PlotView;
class QObject;
class QWidget;
class TComp;
class ParameterDialog;

// Makes a plot view open the pen dialog from a legend marker and the callout
// editor from its text box, both modal at the click point. The dialogs tell
// notifyTarget to redraw the graphs after each change; owner defaults to the
// view's window.
void InstallPlotEditors(PlotView& view, QObject* notifyTarget, QWidget* owner = nullptr);

// Opens the value-and-range dialog of one parameter (the parameter grids of
// the enclosure elements and filter blocks use it) at a screen point; the
// dialog is modeless and deletes itself when closed.
ParameterDialog* OpenParameterDialog(QWidget* owner, QPoint screenPos, TComp& parameter,
                                     QObject* notifyTarget);

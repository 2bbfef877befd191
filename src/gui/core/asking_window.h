#pragma once
#include <QColor>
#include <QString>
#include <optional>
#include <QWidget>

class QDialog;

// Message boxes and file dialogs belong to the window that asked: the window
// the user works in when it opens (the schematic for its store-name box, an
// always-on-top component dialog for its Browse), else the window the user
// last worked in (dialogs aside), else the given owner.
QWidget* AskingWindow(QWidget* owner = nullptr);

// Starts following the window the user works in (once per application):
// right after a file dialog closes no window is active yet, and a box over
// the owner would land under a stay-on-top tool window (an editor, the
// emulator).
void FollowWorkWindow();

// Readies a box or file dialog built with its asking window as parent: it
// stays above every window of the program, the always-on-top tool windows
// included, so that its buttons are never covered; it is centred on the
// screen while its parent is not shown yet (the start-up boxes) and its
// frame is kept on the screen.
void ShowAboveAsker(QDialog& dialog);

// Runs a modal box or dialog over its asking window (its parent) until it is
// answered, and returns what exec would. The asking window may go away while
// it shows (the splash as its time runs out, a window that closes itself):
// the box then moves over `keeper` (the main window; none when null or gone)
// and waits on, so that no box closes unanswered.
int RunAboveAsker(QDialog& dialog, QWidget* keeper);

// The file dialogs, over the asking window; an empty name when cancelled.
// A name typed without an extension gets `defaultSuffix`, when given.
QString AskOpenFileName(QWidget* asking, const QString& caption, const QString& start, const QString& filter,
                        const QString& defaultSuffix = {});
QString AskSaveFileName(QWidget* asking, const QString& caption, const QString& start, const QString& filter,
                        const QString& defaultSuffix = {});

// The colour dialog over the asking window; an invalid colour when cancelled.
QColor AskColor(QWidget* asking, const QColor& start);

// A one-line text asked over the asking window; nothing when cancelled.
std::optional<QString> AskText(QWidget* asking, const QString& caption, const QString& label, const QString& start);

#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into an orderly QCoreApplication::quit,
// so the shutdown steps (emptying the temp directory, writing the stores)
// also run when a session or a terminal ends the program. Call once, after
// the application object exists.
//
// A signal that comes before the application's loop runs (a start-up box
// is showing) cannot quit a loop: the modal boxes of start-up are closed
// as they come, and TerminationRequested() tells main not to enter the
// loop at all.
void QuitOnTerminationSignals();
// A termination signal came.
bool TerminationRequested();
// Tests running one after another in one process: back to a fresh start's
// state (no signal seen; a pending box closer stops). The handlers are
// installed again by the next QuitOnTerminationSignals.
void ForgetTerminationSignals();
// main, right before QApplication::exec: from the loop's first turn on, a
// signal quits the loop (one that came before quits it at once).
void EnterMainLoopOnTermination();

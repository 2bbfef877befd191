#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into an orderly QCoreApplication::quit,
// so the shutdown steps (emptying the temp directory, writing the stores)
// also run when a session or a terminal ends the program. Call once, after
// the application object exists.
void QuitOnTerminationSignals();

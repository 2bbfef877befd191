/*
 * Carries out the closing steps in a fixed order, writing the user's files before the objects
 * behind them are deleted.
 */
#include "shutdown.h"

#include "audio_library.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "project_session.h"
#include "recent_files.h"

void RunShutdown(ShutdownParts& p) {
  p.hooks.closeEmulatorWindow();
  // A failed save only warns; the shutdown goes on.
  if (const WriteResult saved = p.recent.SaveRecentFiles(p.paths.seededUserFile(AppPaths::kRecentFiles)); !saved.ok)
    p.hooks.warnNotSaved(SaveFailureText(saved), "Recent files");
  p.hooks.clearClipboard();
  if (p.session.Count() > 0) {
    // The graph window goes before the designs, because its curves point into them.
    p.hooks.deleteGraphWindow();
    p.hooks.saveSnapshotStore();
    p.hooks.saveOptimizerPresets();
    p.paths.releaseTemp();
    p.session.DeleteAll([&p](TGenFilter& design) { p.hooks.designDeleting(design); });
    p.hooks.deleteOptimizerPreset();
    if (p.audioStarted) p.audio.Terminate();
    p.hooks.deleteLock();
  }
  p.hooks.destroyFftCache();
}

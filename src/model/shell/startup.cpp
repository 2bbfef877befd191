/*
 * Brings the program up in one fixed sequence: run log, window and splash, audio, services,
 * designs, recent files, first showing. The window and service work goes out through the hooks,
 * while the designs are appended to the session and filled from their files here. Several steps
 * lean on earlier ones, so the order is part of the behaviour. The result carries only the outcome
 * of the audio start.
 */
#include "startup.h"

#include <cstdlib>
#include <memory>

#include "audio_library.h"
#include "core/document/app_context.h"
#include "core/document/app_paths.h"
#include "core/document/gen_filter.h"
#include "core/document/prompter.h"
#include "fixed_design.h"
#include "project_session.h"
#include "run_log.h"
#include "shell_hooks.h"

StartupResult RunStartup(StartupParts& p) {
  StartupResult result;
  const AppPaths& paths = p.context.paths();
  RunLog log;
  log.Open(p.runLogPath.empty() ? AppPaths::StateFile(RunLog::kFileName) : p.runLogPath);

  p.hooks.setUpMainWindow();
  p.context.missingFiles.clear();
  p.context.reportMissingFiles = false;
  log.Line("298 Start menu");
  p.hooks.showSplash();
  p.hooks.seedRandom();

  // getenv gives null when the variable is unset, and StartAudio receives that null as it is.
  const AudioStart audio = StartAudio(std::getenv("QUENOR6_NO_AUDIO"), p.audio, p.context.prompter(), log);
  result.audioStarted = audio.started;
  result.audioDisabled = audio.disabled;
  if (audio.disabled) p.hooks.disableAudioItems();

  log.Line("314 dFiltList");
  log.Line("316 dFiltList");
  log.Line("320 TExportItem");
  p.hooks.createSnapshotStore();
  log.Line("322 TSnapshot");
  p.hooks.createToleranceEngine();
  log.Line("326 TTolAnalysis");
  log.Line("329 fftx");
  p.hooks.allocateFftBuffers();
  log.Line("351 fftx");

  log.Line("374 TGenFilter");
  TGenFilter& templates = p.session.AppendDesign(std::make_unique<TGenFilter>(p.context, false));
  // Needs both the tolerance engine created above and this first design, whose frequency axis the
  // engine copies.
  p.hooks.copyFreqAxis(templates);
  p.hooks.loadIcon();
  // Nothing of ours can be there yet; removing only what this run made
  // keeps whatever else the directory holds.
  paths.emptyTemp();
  log.Line("405 TGraph");
  p.hooks.createGraphWindow();

  // A fixed design is named before its file is read, so the file's own
  // name wins.
  templates.nickName = ProjectSession::kTemplatesName;
  log.Line("410 Templates");
  ReadFixedDesign(templates, paths.resourceFile(AppPaths::kTemplates));
  log.Line("417 TGenFilter");
  TGenFilter& userTemplates = p.session.AppendDesign(std::make_unique<TGenFilter>(p.context, false));
  userTemplates.nickName = ProjectSession::kUserTemplatesName;
  log.Line("421 User Templates");
  // Unlike the shipped templates, which are read from the resource directory, this design comes
  // from a per-user file.
  ReadFixedDesign(userTemplates, paths.seededUserFile(AppPaths::kUserTemplates));

  log.Line("429 TNetOptSettings");
  p.hooks.createOptimizerPreset();
  log.Line("460 snapshot");
  // Fills the store that createSnapshotStore made earlier, so it cannot move ahead of that hook.
  p.hooks.loadSnapshotStore();
  log.Line("474 TEmulator");
  p.hooks.createEmulator();
  log.Line("486 TSchematic");
  p.hooks.createSchematicWindow();
  p.hooks.createFileDialogs(AppPaths::workingDir());

  {
    // Both designs read the default settings: what they refuse is one report.
    const PrompterBatch batch(p.context.prompter());
    TGenFilter& scratchPad = p.session.New();
    log.Line("534 Scratch pad");
    scratchPad.nickName = ProjectSession::kScratchPadName;
    ReadFixedDesign(scratchPad, paths.seededUserFile(AppPaths::kScratchPad));
    // Created last and given neither a name nor a file here; this is the design ShowCurrentProject
    // shows at the end.
    p.session.New();
  }

  log.Line("549 updateEditMode");
  p.shell.updateEditMode();
  p.shell.redrawSchematic();
  p.shell.updateDriverSetControls();
  // An empty text means there is nothing to warn about. The menu below is built in either case.
  if (const std::string refused = p.recent.LoadRecentFiles(paths.seededUserFile(AppPaths::kRecentFiles));
      !refused.empty()) {
    p.context.prompter().warning(refused, "Recent files");
  }
  p.hooks.buildRecentFilesMenu(p.recent.BuildRecentFilesMenu());
  p.hooks.collapseWindow();

  log.Line("557 update");
  p.session.ShowCurrentProject();
  log.Line("559 update");
  log.Close();
  return result;
}

/*
 * Answers a curve's requests for grid, directory and missing-file reports from the one design it
 * was made for. The settings are looked up at each call, so a changed range shows at the next one.
 */
#include "design_data_context.h"

#include <algorithm>

#include "app_context.h"
#include "gen_filter.h"
#include "core/settings/gen_settings.h"

const double* DesignDataContext::GridFrequencies() const { return design_.Settings().f.data(); }

int DesignDataContext::GridPointCount() const {
  const TGenSettings& settings = design_.Settings();
  // The grid BuildFrequencyGrid made from the active range set.
  if (!settings.activeRange) return 0;
  // An nPoint of 1 gives 2, and one above TData::kPoints gives kPoints.
  return std::clamp(settings.activeRange->nPoint, 2, TData::kPoints);
}

std::string DesignDataContext::ProjectDirectory() const { return design_.projectDir; }

void DesignDataContext::ReportMissingFile(const std::string& name, const std::string& reason) {
  design_.context().addMissingFile(name, reason);
}

void CreateSettingsCurves(TGenFilter& design) {
  TGenSettings& settings = design.Settings();
  settings.refSettings.data = std::make_shared<TData>(&design.dataContext(), TDataKind::Spl);
  settings.powerSettings.data = std::make_shared<TData>(&design.dataContext(), TDataKind::Spl);
}

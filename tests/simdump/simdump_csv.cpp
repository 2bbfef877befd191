/*
 * Writes the results held in a design as CSV tables and builds the file names for them. Each
 * writer settles its columns for the header and applies the same choice to every row, so the rows
 * stay aligned with the header. The frequency tables run over the global grid count and step,
 * which must still be those of the design's last simulation. The time and polar tables take their
 * lengths from their own settings. Nothing here computes a curve; missing values in the added
 * columns and polar slots are filled with 0.
 */
#include "simdump_csv.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/components/component_array.h"
#include "core/components/component_base.h"
#include "core/plot/curve.h"
#include "core/document/gen_filter.h"
#include "core/settings/gen_settings.h"
#include "core/document/program_values.h"
#include "core/document/number_text.h"
#include "loudspeaker/common/box_base.h"
#include "loudspeaker/enclosures/horn_component.h"

namespace {

// Compares plain ASCII ranges, so the result does not depend on the locale. It sees single bytes:
// a letter that takes two bytes in UTF-8 becomes two underscores.
bool KeptInFileName(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// Shown and computed (the arrays are sized by the first computation).
bool ProbeListed(const TGenSettings::VoltageSettings& probe) {
  // Header and rows both ask this function; a different test in one of them would shift the
  // columns. The check for data also keeps the rows from indexing an empty array.
  return probe.valid && probe.show && !probe.data.empty();
}

// Does for listening positions what ProbeListed does for probes. Only mag is tested, so phase has
// to be filled along with it.
bool PositionListed(const TGenSettings::OverlaySettings& position) {
  return position.show && !position.mag.empty();
}

// The shortest form of a double takes at most 24 characters, so 32 always suffice and the error
// code needs no test. to_chars adds no terminator; the length comes from the returned pointer.
void PutNumber(std::ostream& out, double v) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  out.write(buf, result.ptr - buf);
}

// "<n>-<nickname>" with the suffix in place of the plain table's ".csv".
std::string SuffixedName(int position, const std::string& nickName, const char* suffix) {
  std::string name = CsvFileName(position, nickName);
  // Cuts the four characters of ".csv": "2-Box.csv" with ".polar.csv" becomes "2-Box.polar.csv".
  return name.substr(0, name.size() - 4) + suffix;
}

const char* TimeColumnName(std::uint8_t type) {
  switch (type) {
    case 0: return "impulse";
    case 1: return "step";
    case 2: return "energyTime";
    case 3: return "squareWave";
    default: return "y";
  }
}

}  // namespace

std::string ShortestNumber(double v) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, result.ptr);
}

std::string CsvFileName(int position, const std::string& nickName) {
  std::string name = FmtInt(position).str() + "-";
  // Position 2 and the nickname "Sub 12/a" give "2-Sub_12_a.csv". Different nicknames can end up
  // alike, and the leading position keeps their files apart.
  for (char c : nickName) name += KeptInFileName(c) ? c : '_';
  return name + ".csv";
}

void WriteDesignCsv(const TGenFilter& design, std::ostream& out,
                    const std::vector<CsvColumn>& extra) {
  const TGenSettings& st = design.Settings();
  out << "f,zMag,zPhase,splMag,splPhase,tfMag,tfPhase";
  for (const auto& probe : st.voltageSettings) {
    // Probes are numbered by their stored index, listening positions below by their place in the
    // list.
    if (ProbeListed(probe)) out << ",probe" << FmtInt(probe.index);
  }
  for (std::size_t k = 0; k < st.overlaySettings.size(); ++k) {
    // Skipped positions still use up their number: with position 1 hidden the columns are lp0 and
    // lp2.
    if (!PositionListed(st.overlaySettings[k])) continue;
    out << ",lp" << FmtInt(static_cast<int>(k)) << "Mag,lp" << FmtInt(static_cast<int>(k)) << "Phase";
  }
  for (const CsvColumn& column : extra) out << ',' << column.name;
  out << '\n';
  const int count = GetFreqPointCount();
  for (int i = 0; i < count; i += GetFreqStep()) {
    PutNumber(out, st.f[i]);
    for (double v : {design.zMag[i], design.zPhase[i], design.splMag[i], design.splPhase[i],
                     design.tfMag[i], design.tfPhase[i]}) {
      out << ',';
      PutNumber(out, v);
    }
    for (const auto& probe : st.voltageSettings) {
      if (!ProbeListed(probe)) continue;
      out << ',';
      PutNumber(out, probe.data[i]);
    }
    for (const auto& position : st.overlaySettings) {
      if (!PositionListed(position)) continue;
      out << ',';
      PutNumber(out, position.mag[i]);
      out << ',';
      PutNumber(out, position.phase[i]);
    }
    for (const CsvColumn& column : extra) {
      out << ',';
      // A column shorter than the grid is continued with 0, so the row keeps its full number of
      // fields.
      PutNumber(out, static_cast<std::size_t>(i) < column.values.size() ? column.values[i] : 0.0);
    }
    out << '\n';
  }
}

std::string CurvesFileName(int position, const std::string& nickName) {
  return SuffixedName(position, nickName, ".curves.csv");
}

void WriteCurvesCsv(const TGenFilter& design, std::ostream& out) {
  // Names and curves are collected once, so header and rows follow the same list. The pointers are
  // borrowed from the components, which must stay in place until the table is written.
  std::vector<std::pair<std::string, const TCurve*>> columns;
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    const std::pair<const char*, const TCurve*> own[] = {
        {"zCurveMag", c->zCurveMag},       {"zCurvePhase", c->zCurvePhase},
        {"gCurveMag", c->gCurveMag},       {"gCurvePhase", c->gCurvePhase},
        {"hCurveMag", c->hCurveMag},       {"hCurvePhase", c->hCurvePhase},
        {"hCurveGDelay", c->hCurveGDelay}};
    for (auto [key, curve] : own) {
      // A null pointer means the component has no such curve, and one without values has nothing
      // to index; neither gets a column.
      if (curve && curve->HasValues()) columns.push_back({c->nickName + ":" + key, curve});
    }
    // Boxes and horns are tested independently, so a component that is both contributes both sets
    // of columns.
    if (auto* box = dynamic_cast<TBoxComponentBase*>(c)) {
      const std::pair<const char*, const TCurve*> kinds[] = {{"cExCurveMag", box->cExCurveMag},
                                                             {"aSpCurveMag", box->aSpCurveMag},
                                                             {"pressure", box->pressureCurve}};
      for (auto [key, curve] : kinds) {
        if (curve && curve->HasValues()) columns.push_back({c->nickName + ":" + key, curve});
      }
    }
    if (auto* horn = dynamic_cast<THornComponent*>(c)) {
      columns.push_back({c->nickName + ":zThR", &horn->zThroatReCurve});
      columns.push_back({c->nickName + ":zThI", &horn->zThroatImCurve});
    }
  }
  out << 'f';
  for (const auto& column : columns) out << ',' << column.first;
  out << '\n';
  const TGenSettings& st = design.Settings();
  for (int i = 0; i < GetFreqPointCount(); i += GetFreqStep()) {
    PutNumber(out, st.f[i]);
    for (const auto& column : columns) {
      out << ',';
      PutNumber(out, column.second->Values()[i]);
    }
    out << '\n';
  }
}

std::string TimeFileName(int position, const std::string& nickName) {
  return SuffixedName(position, nickName, ".time.csv");
}

void WriteTimeCsv(const TGenFilter& design, std::ostream& out) {
  const auto& view = design.Settings().timedomainSettings;
  out << "t," << TimeColumnName(view.type) << '\n';
  // Before its first computation the view holds no signal.
  const int count = std::min(view.N_, static_cast<int>(view.y.size()));
  for (int k = 0; k < count; ++k) {
    // Multiplying by 1000.0 first keeps the division in floating point: sample 24 at 48000 Hz lies
    // at 0.5 ms.
    PutNumber(out, k * 1000.0 / view.fs);  // the page's abscissa (ms)
    out << ',';
    PutNumber(out, view.y[static_cast<std::size_t>(k)]);
    out << '\n';
  }
}

std::string PolarFileName(int position, const std::string& nickName) {
  return SuffixedName(position, nickName, ".polar.csv");
}

void WritePolarCsv(const TGenFilter& design, std::ostream& out) {
  const auto& polar = design.Settings().polarSettings;
  using Polar = TGenSettings::PolarSettings;
  // polar180 selects the larger table kAngles; otherwise only the first kHalfCircleAngles entries
  // are written.
  const int angles = polar.polar180 ? Polar::kAngles : Polar::kHalfCircleAngles;
  out << "angle";
  // The name carries the slot number, so with slot 1 disabled the header reads f0, f2.
  for (int k = 0; k < Polar::kFrequencies; ++k)
    if (polar.enableF[k]) out << ",f" << k;
  out << '\n';
  for (int j = 0; j < angles; ++j) {
    out << ShortestNumber(polar.angle[j]);
    for (int k = 0; k < Polar::kFrequencies; ++k) {
      if (!polar.enableF[k]) continue;
      // The data may hold fewer slots than are enabled, for instance before a first computation;
      // such slots read 0.
      const bool held = static_cast<std::size_t>(k) < polar.data.size();
      out << ',' << ShortestNumber(held ? polar.data[k][j] : 0.0);
    }
    out << '\n';
  }
}

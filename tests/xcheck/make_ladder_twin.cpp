// ladder_twin <sections> <dir>: a ladder design and its ngspice twin deck for
// bench/vs_ngspice.sh, written as <dir>/ladder<sections>.kav and .cir.
// Each section is a series resistor, a coil and a capacitor to ground, all
// single parts, so that both sides solve the same 2·sections + 1 nodes with
// constant values: the coil's winding resistance is 0 (the program's 1e-6
// ohm floor), which the deck adds to the resistor before it.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dump_registry.h"
#include "fixture_builder.h"

namespace {

constexpr LadderValues kTwinValues{.l = 1e-4, .ri = 0, .c = 1e-6, .esr = 0, .load = 8,
                                   .seriesR = 0.01};
constexpr double kCoilFloor = 1e-6;  // ohm, the coil's resistance when ri is 0
constexpr int kTimedAnalyses = 20;   // vs_ngspice.sh divides the total by this

void WriteDeck(std::ostream& out, int sections) {
  out.precision(12);
  out << "* ladder" << sections << ": the twin of ladder" << sections
      << ".kav for bench/vs_ngspice.sh: " << sections
      << " sections of a series resistor, a coil and a capacitor to ground on "
      << 2 * sections + 1 << " nodes, into 8 ohm.\n";
  out << "Vgen n1 0 DC 0 AC 1\n";
  for (int k = 1; k <= sections; ++k) {
    const int in = 2 * k - 1;
    out << 'R' << k << " n" << in << " n" << in + 1 << ' ' << kTwinValues.seriesR + kCoilFloor
        << '\n';
    out << 'L' << k << " n" << in + 1 << " n" << in + 2 << ' ' << kTwinValues.l << '\n';
    out << 'C' << k << " n" << in + 2 << " 0 " << kTwinValues.c << '\n';
  }
  out << "Rload n" << 2 * sections + 1 << " 0 " << kTwinValues.load << '\n';
  out << ".control\n";
  for (int k = 0; k < kTimedAnalyses; ++k) out << "ac dec 333 20 20000\n";
  out << "rusage time\n.endc\n.end\n";
}

int MakeLadderTwin(const std::vector<std::string>& args) {
  int sections = 0;
  if (args.size() == 2) {
    const std::string& text = args[0];
    std::from_chars(text.data(), text.data() + text.size(), sections);
  }
  // 4 parts a section and the design's 1000-component capacity.
  if (sections < 1 || sections > 240) {
    std::cerr << "usage: quenor_xcheck_dump ladder_twin <sections 1..240> <dir>\n";
    return 2;
  }
  const std::filesystem::path dir = args[1];
  const std::string name = "ladder" + std::to_string(sections);
  FixtureSession session;
  auto design = NewFixtureDesign(session.context, name, {20, 20000, 1000, true}, 1);
  design->projectDir = dir.string();
  DrawLadder(*design, sections, kTwinValues);
  if (!WriteFixture((dir / (name + ".kav")).string(), {design.get()}, session.context)) return 1;
  std::ofstream deck(dir / (name + ".cir"));
  WriteDeck(deck, sections);
  deck.close();
  if (!deck) {
    std::cerr << "cannot write " << (dir / (name + ".cir")).string() << '\n';
    return 1;
  }
  return 0;
}

const DumpRegistration kRegistration("ladder_twin", MakeLadderTwin);

}  // namespace

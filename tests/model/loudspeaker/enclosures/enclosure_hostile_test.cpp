// Damaged values in the project blocks of the enclosure kinds: a design
// written by the program, edited as a damaged file would be, loads with one
// warning per damaged section and simulates with finite results at every
// level-sweep mode, never reading past an array (this runs in the
// sanitizer build).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../acoustic_fixture.h"
#include "core/document/project_file.h"
#include "sweep_sampling.h"

namespace {

// The driver in a vented box with a port and a passive radiator, each
// radiating through its own element; the port compresses and the radiator
// stiffens when the level sweep asks for it.
std::string EnclosureBlock() {
  AcousticDesign a(10, 1000, 50, true);
  a.Generator();
  auto* driver = a.Driver({1, 0, 0, 2, 0, 3});
  a.Radiation(2, driver);
  auto* box = a.Element<TBoxComponent>(CT_BOX, {3, 0});
  box->current().V.val = 0.03;
  auto* port = a.Element<TPortComponent>(CT_PORT, {3, 4});
  port->refNum = box->num;
  port->current().enableNonLin = true;
  a.Radiation(4, port);
  auto* abr = a.Element<TABRComponent>(CT_ABR, {3, 5});
  abr->refNum = box->num;
  abr->current().enableNonLin = true;
  a.Radiation(5, abr);
  a.Simulate();
  std::ostringstream out;
  WriteDesignBlock(out, a.design);
  return out.str();
}

// Replaces `from` by `to` in the first section of the component type.
void Damage(std::string& text, int type, const std::string& from, const std::string& to) {
  const std::size_t section = text.find(" Component " + std::to_string(type) + "\n");
  ASSERT_NE(section, std::string::npos) << type;
  const std::size_t at = text.find(from, section);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

template <class T>
T* First(TGenFilter& design, int type) {
  for (TComponentBase* c : design.components.list(CL_ALL)) {
    if (c->typeId == type) return dynamic_cast<T*>(c);
  }
  return nullptr;
}

bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

struct Edit {
  int type;
  std::string from, to;
};

struct Case {
  const char* name;
  std::vector<Edit> edits;
};

TEST(EnclosureHostile, DamagedBlocksLoadWithOneWarningAndSimulateFinite) {
  const Case cases[] = {
      {"driver nUnits=7, config=2, dIndex=9",
       {{CT_TSDRIVER, "    nUnits=1", "    nUnits=7"},
        {CT_TSDRIVER, "    config=0", "    config=2"},
        {CT_TSDRIVER, "    dIndex=0", "    dIndex=9"}}},
      {"driver config=2 with 2 units",
       {{CT_TSDRIVER, "    nUnits=1", "    nUnits=2"}, {CT_TSDRIVER, "    config=0", "    config=2"}}},
      {"driver nUnits=-3, indSim=7",
       {{CT_TSDRIVER, "    nUnits=1", "    nUnits=-3"}, {CT_TSDRIVER, "    indSim=2", "    indSim=7"}}},
      {"port nUnits=0", {{CT_PORT, "    nUnits=1", "    nUnits=0"}}},
      {"radiator nUnits=-1, xmax=0",
       {{CT_ABR, "    nUnits=1", "    nUnits=-1"}, {CT_ABR, "    xmax=", "    xmax=0 "}}},
      {"radiator xmax=nan", {{CT_ABR, "    xmax=", "    xmax=nan "}}},
  };
  const std::string pristine = EnclosureBlock();
  for (const Case& c : cases) {
    std::string text = pristine;
    for (const Edit& e : c.edits) Damage(text, e.type, e.from, e.to);
    RecordingContext ctx;
    std::istringstream in(text);
    auto designs = ReadProjectStream(in, ctx, MakeTestDir("enclosure_hostile") + "/");
    ASSERT_EQ(designs.size(), 1u) << c.name;
    EXPECT_EQ(ctx.script().countCaption("Load component"), 1) << c.name;
    TGenFilter& design = *designs.front();
    auto* driver = First<TTSDriverComponent>(design, CT_TSDRIVER);
    auto* port = First<TPortComponent>(design, CT_PORT);
    auto* abr = First<TABRComponent>(design, CT_ABR);
    ASSERT_TRUE(driver && port && abr) << c.name;
    EXPECT_GE(driver->nUnits, 1) << c.name;
    EXPECT_LE(driver->nUnits, 4) << c.name;
    EXPECT_TRUE(driver->config != 2 || driver->nUnits == 4) << c.name;
    EXPECT_EQ(driver->dIndex, 0) << c.name;
    EXPECT_LE(driver->indSim, 2) << c.name;
    EXPECT_EQ(port->current().nUnits, 1) << c.name;
    EXPECT_EQ(abr->current().nUnits, 1) << c.name;
    EXPECT_GT(abr->current().xmax, 0) << c.name;
    for (int mode : {0, 1, 2}) {
      design.Settings().nonLinMod = static_cast<std::uint8_t>(mode);
      design.Simulate(true);
      const int n = GetFreqPointCount();
      EXPECT_FALSE(design.singular) << c.name << " mode " << mode;
      EXPECT_TRUE(AllFinite(driver->zMag, n)) << c.name << " mode " << mode;
      EXPECT_TRUE(AllFinite(driver->excursion.data(), n)) << c.name << " mode " << mode;
      EXPECT_TRUE(AllFinite(port->airSpeed.data(), n)) << c.name << " mode " << mode;
      EXPECT_TRUE(AllFinite(abr->excursion.data(), n)) << c.name << " mode " << mode;
    }
  }
}

// The block cut after every line of an enclosure kind's section (the
// connectors and the frame are the project reader's own tests): whatever
// the cut leaves loads, simulates and writes back.
TEST(EnclosureHostile, EveryCutInsideTheEnclosureSectionsLoads) {
  const std::string text = EnclosureBlock();
  RecordingContext ctx;
  const std::string dir = MakeTestDir("enclosure_cuts") + "/";
  int cuts = 0;
  int type = 0;
  bool inFilter = false;  // the driver's emulator filter: cut in its own test
  for (std::size_t cut = 0; cut < text.size();) {
    const std::size_t end = text.find('\n', cut);
    const std::string line = text.substr(cut, end - cut);
    cut = end == std::string::npos ? text.size() : end + 1;
    if (line.starts_with(" Component ")) type = std::stoi(line.substr(11));
    if (line == "   DFilter") inFilter = true;
    if (inFilter) {
      inFilter = line != "   }";
      continue;
    }
    if (type < CT_TSDRIVER || type > CT_ABR) continue;
    if (!SweepStepRuns(static_cast<std::size_t>(cuts++), cut == text.size())) continue;
    std::istringstream in(text.substr(0, cut));
    for (auto& design : ReadProjectStream(in, ctx, dir)) {
      std::ostringstream out;
      design->Save(out);
    }
  }
  EXPECT_GT(cuts, 100);
}

// A driver unit whose curve tables hold what no measurement gives: the
// level sweep still solves every point.
TEST(EnclosureHostile, DamagedUnitTablesSweepFinite) {
  AcousticDesign a(10, 1000, 50, true);
  a.Generator(20);
  auto* driver = a.Driver({1, 0, 0, 2, 0, 3});
  a.Radiation(2, driver);
  a.Element<TBoxComponent>(CT_BOX, {3, 0});
  std::istringstream unitText(
      " Driver unit\n {\n  NonLinModel\n  {\n   enable=1\n   n_Bl_user=4\n"
      "   x_Bl_user[0]=nan 5\n   x_Bl_user[1]=0 0\n   x_Bl_user[2]=1e999 -3\n"
      "   x_Bl_user[-1]=1 1\n   n_Cms_user=3\n   x_Cms_user[0]=0 0\n"
      "   x_Cms_user[1]=nan nan\n   x_Cms_user[7]=1 1\n  }\n }\n");
  driver->unit().ReadText(unitText);
  ASSERT_TRUE(driver->unit().nonLin->enable);
  for (int mode : {1, 2}) {
    a.design.Settings().nonLinMod = static_cast<std::uint8_t>(mode);
    a.Simulate();
    EXPECT_FALSE(a.design.singular) << mode;
    EXPECT_TRUE(AllFinite(driver->zMag, a.points())) << mode;
    EXPECT_TRUE(AllFinite(driver->excursion.data(), a.points())) << mode;
  }
}

}  // namespace

// The merge tool set up as a user would, for the merge_tool.py references.
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>

#include "core/document/app_paths.h"
#include "core/document/headless_context.h"
#include "core/document/text_format.h"
#include "dump_registry.h"
#include "tools/merge/lumo_tool.h"

namespace {

std::string Num(double v) {
  char buf[40];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void WriteRow(int i, double f, std::initializer_list<TComplex> values) {
  std::cout << i << ',' << Num(f);
  for (TComplex v : values) std::cout << ',' << Num(v.real()) << ',' << Num(v.imag());
  std::cout << '\n';
}

struct Session {
  StreamPrompter prompter;
  HeadlessContext context{AppPaths::FromEnvironment("."), prompter};
  LumoTool tool{context};
};

// merge_closed_form <dir>: cone and corrected port summed, the same with the
// baffle step at 300 Hz, and the total merged with far.frd at 300 Hz.
int DumpClosedForm(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  Session s;
  LumoTool& tool = s.tool;
  const std::string dir = args[0] + "/";
  tool.add.AddItem(dir + "cone.frd");
  tool.add.AddItem(dir + "port.frd");
  TAddData& cone = *tool.add.list.items[0];
  TAddData& port = *tool.add.list.items[1];
  cone.radius = 0.1;
  port.gainDb = -10.0;
  port.gain = std::pow(10.0, port.gainDb * 0.05);
  port.invert = true;
  port.delayCm = -8.6;
  port.delay = port.delayCm * 0.01 / 344;
  port.radius = 0.025;
  tool.add.refRadius = 0.1;
  const int n = tool.settings.n();

  for (TAddData* item : {&cone, &port}) {
    item->baffleModel = 1;
    item->stepFreq = 300;
  }
  tool.Recompute();
  const std::vector<TComplex> step(tool.add.total.begin(), tool.add.total.begin() + n);
  for (TAddData* item : {&cone, &port}) item->baffleModel = 0;
  tool.Recompute();
  const std::vector<TComplex> total(tool.add.total.begin(), tool.add.total.begin() + n);

  tool.CopyResult();
  tool.SetPage(1);
  tool.merge.AddPasted(TMerge::Lower, "near field");
  tool.merge.AddItem(TMerge::Upper, dir + "far.frd");
  TMergeData& lower = *tool.merge.lists[TMerge::Lower].items[0];
  lower.gainDb = -6.0;
  lower.gain = std::pow(10.0, lower.gainDb * 0.05);
  lower.delay = 100.0e-6;
  tool.merge.fTrans = 300;
  tool.Recompute();

  std::cout << "index,f,total_re,total_im,step_re,step_im,merged_re,merged_im\n";
  for (int i = 0; i < n; ++i)
    WriteRow(i, tool.settings.f()[i], {total[i], step[i], tool.merge.result[i]});
  return 0;
}

// merge_roundtrip <measurement> <file>: the total of one measurement item
// saved to the file and read back as a new item. (The reader turns degrees
// into radians with π as 3.14159265359, 6.6e-14 relative off, so a phase
// unwrapped to many turns would read back less exactly.)
int DumpRoundtrip(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  Session s;
  LumoTool& tool = s.tool;
  tool.add.AddItem(args[0]);
  tool.Recompute();
  if (!tool.SaveResult(args[1]).ok) return 1;
  tool.add.AddItem(args[1]);
  const TAddData& back = *tool.add.list.items[1];
  std::cout << "index,f,total_re,total_im,back_re,back_im\n";
  for (int i = 0; i < tool.settings.n(); ++i)
    WriteRow(i, tool.settings.f()[i], {tool.add.total[i], back.data[i]});
  return 0;
}

// merge_piston <radius m>: the direct term of a side-mounted item with the
// diffraction model.
int DumpPiston(const std::vector<std::string>& args) {
  if (args.size() != 1) return 2;
  Session s;
  LumoTool& tool = s.tool;
  tool.add.AddPasted("flat");
  TAddData& item = *tool.add.list.items[0];
  item.baffleModel = 2;
  item.sideMount = true;
  item.radius = ParseDouble(args[0]);
  tool.Recompute();
  std::cout << "index,f,direct\n";
  for (int i = 0; i < tool.settings.n(); ++i)
    std::cout << i << ',' << Num(tool.settings.f()[i]) << ',' << Num(tool.add.direct[i]) << '\n';
  return 0;
}

const DumpRegistration closedForm("merge_closed_form", DumpClosedForm);
const DumpRegistration roundtrip("merge_roundtrip", DumpRoundtrip);
const DumpRegistration piston("merge_piston", DumpPiston);

}  // namespace

// A two-way active crossover of two DCX2496 channels, retuned as a new user
// would: both channels opened from the schematic, the crossover moved from
// 1980 Hz to 2400 Hz in their dialogs, the design resimulated. The pair
// still sums flat, each channel follows the textbook Linkwitz-Riley
// response (scipy, run live), and the saved file differs only in the two
// frequencies and reads back to the same curves through the dump tool.
#include <QProcess>
#include <QTabWidget>
#include <cmath>
#include <fstream>
#include <map>

#include "core/document/program_values.h"
#include "core/document/project_file.h"
#include "core/document/text_format.h"
#include "core/document/number_text.h"
#include "dsp/channel_dialog.h"
#include "proc_dialog_fixture.h"
#include "simdump.h"
#include "simdump_csv.h"

namespace {

constexpr int kLr24 = 8;

using Table = std::map<std::string, std::vector<double>>;

Table ReadCsv(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> names;
  for (std::istringstream head(line); std::getline(head, line, ',');) names.push_back(line);
  Table table;
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream cells(line);
    std::string cell;
    for (std::size_t k = 0; k < names.size() && std::getline(cells, cell, ','); ++k)
      table[names[k]].push_back(ParseDouble(cell));
  }
  return table;
}

// 20·log10 |H|² of scipy's butter(2, fc, kind, fs) at each frequency.
std::vector<double> ScipyLr24(const std::vector<double>& f, double fc, const char* kind) {
  QProcess py;
  const QString script = QString(
                             "import sys, numpy as np\n"
                             "from scipy import signal\n"
                             "f = np.array([float(x) for x in sys.stdin.read().split()])\n"
                             "b, a = signal.butter(2, %1, '%2', fs=96000)\n"
                             "w, h = signal.freqz(b, a, worN=f, fs=96000)\n"
                             "print('\\n'.join(repr(v) for v in 40 * np.log10(np.abs(h) + 1e-300)))\n")
                             .arg(fc)
                             .arg(kind);
  py.start(QUENOR_PYTHON, {"-c", script});
  std::string input;
  for (double v : f) input += FmtFixed(v, 6).str() + "\n";
  py.write(input.c_str());
  py.closeWriteChannel();
  if (!py.waitForFinished(60000) || py.exitCode() != 0) return {};
  std::vector<double> out;
  for (const QByteArray& l : py.readAllStandardOutput().split('\n'))
    if (!l.trimmed().isEmpty()) out.push_back(ParseDouble(l.trimmed().toStdString()));
  return out;
}

class gui_dlg_proc_e2e : public ProcDialogFixture {
 protected:
  std::string Block() {
    std::ostringstream out;
    WriteDesignBlock(out, *design);
    return out.str();
  }
};

TEST_F(gui_dlg_proc_e2e, RetunedCrossoverSumsFlatAndSavesTwoLines) {
  ProjectReadResult read = ReadProjectFile(TestDataPath("dsp/dcx_2way_dialog.kav"), ctx);
  ASSERT_TRUE(read.opened);
  ASSERT_EQ(read.designs.size(), 1u);
  design = std::move(read.designs[0]);
  ASSERT_FALSE(design->editMode);
  TBehringerDCX2496Component *low = nullptr, *high = nullptr;
  for (TComponentBase* c : design->components.list(CL_ALL)) {
    if (auto* ch = dynamic_cast<TBehringerDCX2496Component*>(c))
      (ch->lpFilter.data[0].xoType == kLr24 ? low : high) = ch;
  }
  ASSERT_TRUE(low && high);
  design->modified = false;
  ctx.posted.clear();
  const std::string before = Block();

  // Right click (Edit) on the low-pass channel; then on the high-pass one.
  ASSERT_TRUE(low->Edit(Inside(*low).x(), Inside(*low).y()));
  auto* d = qobject_cast<TDCX2496*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  d->show();
  d->settings->setCurrentIndex(1);
  TypeEnter(d->lpFreq, "2410");
  EXPECT_EQ(d->lpFreq->text(), "2400");
  EXPECT_EQ(Posts(), Codes({27}));
  ASSERT_TRUE(high->Edit(Inside(*high).x(), Inside(*high).y()));
  Settle();
  EXPECT_EQ(VisibleDialogs(), 1);
  d = qobject_cast<TDCX2496*>(ComponentUi().active());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(&d->channel(), high);
  d->show();
  d->settings->setCurrentIndex(1);
  TypeEnter(d->hpFreq, "2390");
  EXPECT_EQ(d->hpFreq->text(), "2400");
  EXPECT_EQ(Posts(), Codes({27}));
  CloseAll();

  // The dispatcher's update: the design resimulates.
  ASSERT_TRUE(design->Simulate().Solved());
  std::ostringstream csv;
  WriteDesignCsv(*design, csv);
  const Table t = ReadCsv(csv.str());
  const std::vector<double>& f = t.at("f");
  ASSERT_EQ(f.size(), 1000u);
  double worst = 0;
  for (double m : t.at("tfMag")) worst = std::fabs(m) > std::fabs(worst) ? m : worst;
  EXPECT_LE(std::fabs(worst), 0.005) << worst;
  std::printf("worst tf magnitude %.6f dB\n", worst);
  const auto at = std::find(f.begin(), f.end(), 2400.0) - f.begin();
  ASSERT_LT(at, 1000);
  EXPECT_NEAR(std::fabs(t.at("tfPhase")[at]), 180, 0.01);
  EXPECT_NEAR(t.at("probe0")[at], 0.49985, 1e-5);
  EXPECT_NEAR(t.at("probe1")[at], 0.49985, 1e-5);
  std::printf("at 2400 Hz: tf phase %.5f deg, probes %.6f %.6f V\n", t.at("tfPhase")[at], t.at("probe0")[at],
              t.at("probe1")[at]);

  // Each channel against the textbook pair, wherever it is above -60 dB.
  int k = 0;
  for (const char* kind : {"low", "high"}) {
    const std::vector<double> ref = ScipyLr24(f, 2400, kind);
    ASSERT_EQ(ref.size(), f.size()) << "scipy did not run";
    const std::vector<double>& probe = t.at(k == 0 ? "probe0" : "probe1");
    double dev = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (ref[i] < -60) continue;
      dev = std::max(dev, std::fabs(20 * std::log10(probe[i]) - ref[i]));
    }
    EXPECT_LE(dev, 0.005) << kind;
    std::printf("%s channel vs scipy butter(2)^2: %.6f dB\n", kind, dev);
    ++k;
  }

  // Saved: only the two frequencies moved.
  const std::string after = Block();
  std::istringstream a(before), b(after);
  std::vector<std::string> changed;
  for (std::string la, lb; std::getline(b, lb);)
    if (!std::getline(a, la) || la != lb) changed.push_back(la + " -> " + lb);
  EXPECT_EQ(changed, (std::vector<std::string>{"     freq_=1.980000000e+03 ->      freq_=2.400000000e+03",
                                               "     freq_=1.980000000e+03 ->      freq_=2.400000000e+03"}));

  // The dump tool reads the saved design to the same curves.
  const std::string file = MakeTestDir("gui_dlg_proc_e2e") + "/dcx_2way_2400.kav";
  {
    std::ofstream out(file);
    out << after;
  }
  SimDumpOptions options;
  std::ostringstream dumped, err;
  ASSERT_TRUE(ParseSimDumpArgs({file, "--out", "-"}, options, err)) << err.str();
  RecordingContext dumpCtx;
  ASSERT_EQ(RunSimDump(options, dumpCtx, dumped, err), kSimDumpOk) << err.str();
  const Table u = ReadCsv(dumped.str());
  ASSERT_EQ(u.at("tfMag").size(), f.size());
  for (std::size_t i = 0; i < f.size(); ++i) ASSERT_NEAR(u.at("tfMag")[i], t.at("tfMag")[i], 1e-9) << i;
}

}  // namespace

// What the block dialog, the group grids, the optimizer and the component
// list use of the transfer-function block.
#include <algorithm>
#include <functional>

#include "gs_test_support.h"
#include "recording_canvas.h"

namespace {

// Checks the block from the side of its callers: grid rows, key steps, value editors, stored sets,
// clicks, description lines and drawing. One row number links most of these, with 0 for the gain
// and the current kind's parameters after it. The tests change fields directly and then call
// SelectKind, SelectParams or UpdateGeometry, so that what is derived from the fields follows.
// Requests for dialogs and drawing calls are recorded and compared, so no window is needed.
class GsInterface : public GsFixture {
 protected:
  // Writing gsType alone leaves the kind pointer where it was; SelectKind must follow before the
  // block is used.
  void SetKind(TGsComponent& b, int kind) {
    b.data[0].gsType = kind;
    b.SelectKind();
  }
};

// Values are compared as displayed text, so the number of decimals is part of the check.
void ExpectRow(const ParamRow& r, const char* name, const char* value, const char* unit) {
  EXPECT_EQ(r.name, name);
  EXPECT_EQ(r.value, value);
  EXPECT_EQ(r.unit, unit);
}

TEST_F(GsInterface, RowsWithoutHeader) {
  TGsComponent* b = Add();
  std::vector<ParamRow> rows;
  b->FillGrid(rows, false);
  // The gain and three parameters: a low-pass of order 3 uses fc[1], Q[1] and fc[2].
  ASSERT_EQ(rows.size(), 4u);
  ExpectRow(rows[0], " gain", "0.00", "dB");
  // The row points at the block's own flag, not at a copy, so a box ticked in the grid changes the
  // parameter itself.
  EXPECT_EQ(rows[0].opt, &b->data[0].gain.opt);
  ExpectRow(rows[1], "  fc[1]", "1000.0", "Hz");
  ExpectRow(rows[2], "  Q[1]", "0.7070", "");
  ExpectRow(rows[3], "  fc[2]", "1000.0", "Hz");
  EXPECT_EQ(rows[1].opt, &b->lpHp.data[0].fc[0].opt);
}

TEST_F(GsInterface, RowsWithHeaderFollowTheRowsBefore) {
  TGsComponent* b = Add();
  // Five rows of other blocks come first. The header then lands at index 5 and the four parameters
  // at 6 to 9, ten rows in all.
  std::vector<ParamRow> rows(5);
  b->FillGrid(rows, true);
  ASSERT_EQ(rows.size(), 10u);
  ExpectRow(rows[5], "TF 1", "LP N=3", "");
  ExpectRow(rows[6], " gain", "0.00", "dB");
  ExpectRow(rows[7], "  fc[1]", "1000.0", "Hz");
  EXPECT_EQ(b->headerRow, 5);
  // With a header the row counts within the whole list: 7 less the header row 5, less one for the
  // header itself, is parameter 1, fc[1]. FillGrid has to run first, as it records headerRow.
  EXPECT_TRUE(b->GridKeyDown(7, kGridKeyRight, true));
  EXPECT_EQ(b->lpHp.data[0].fc[0].val, 1100);
  // These kinds have no grid parameters, and then the header is left out too.
  for (int kind : {7, 8, 9, 12}) {
    SetKind(*b, kind);
    std::vector<ParamRow> none;
    b->FillGrid(none, true);
    EXPECT_TRUE(none.empty()) << kind;
  }
}

TEST_F(GsInterface, CommonFrequencyMultiple) {
  TGsComponent* b = Add();
  LpHp::TCData& d = b->lpHp.data[0];
  d.useFcMult = true;
  d.fcMult = 1000;
  d.fc[0].val = 2000;
  std::vector<ParamRow> rows;
  b->FillGrid(rows, false);
  // The frequency is shown as a multiple, 2000 / 1000 = 2.0000, and so has no unit.
  ExpectRow(rows[1], "  fc[1]", "2.0000", "");
  EXPECT_NE(rows[1].opt, nullptr);
  b->lpHp.optFcMult = true;
  rows.clear();
  b->FillGrid(rows, false);
  // With the common frequency itself optimised, the separate fc rows give up their flag pointers,
  // so users of these rows must expect a null.
  EXPECT_EQ(rows[1].opt, nullptr);
  EXPECT_EQ(rows[3].opt, nullptr);
  EXPECT_NE(rows[2].opt, nullptr) << "Q rows keep their boxes";
}

TEST_F(GsInterface, ArrowKeysStepAndRecompute) {
  Grid({1000});
  TGsComponent* b = Add();
  // Zeroed so that a changed value after the key press proves the recalculation.
  b->response[0] = 0;
  EXPECT_TRUE(b->GridKeyDown(1, kGridKeyRight, false));
  EXPECT_EQ(b->lpHp.data[0].fc[0].val, 1100);
  EXPECT_NE(b->response[0], TComplex(0, 0));
  // A false result means the key was not used: here for a code the block does not handle, and
  // below for row 9, past the last of the four.
  EXPECT_FALSE(b->GridKeyDown(1, 38, false));
  EXPECT_FALSE(b->GridKeyDown(9, kGridKeyRight, false));
  EXPECT_TRUE(b->GridKeyDown(0, kGridKeyLeft, false));
  EXPECT_LT(b->data[0].gain.val, 1.0);
}

TEST_F(GsInterface, ParameterCounts) {
  TGsComponent* b = Add();
  // The gain counts as a parameter: kind 10 has 1 + 8 pairs of F and r = 17. Kinds 7, 8, 9 and 12
  // report 0, without even the gain.
  const std::pair<int, int> counts[] = {{0, 4}, {2, 4}, {3, 3}, {5, 5}, {6, 2}, {10, 17}, {7, 0}, {8, 0}, {9, 0}, {12, 0}};
  for (auto [kind, count] : counts) {
    SetKind(*b, kind);
    EXPECT_EQ(b->kind->GetParamCount(), count) << kind;
  }
  SetKind(*b, 11);
  BiQuadD::TCData& d = b->biQuadD.data[0];
  const std::tuple<int, int, int> bq[] = {{BiQuadD::kLowPass, 1, 2}, {BiQuadD::kLowPass, 2, 3}, {BiQuadD::kPeq, 1, 4},
                                          {BiQuadD::kPoleShifter, 1, 5}};
  for (auto [type, nf, count] : bq) {
    d.biQuadType = type;
    d.Nf = nf;
    // Which parameters a bi-quad has depends on type and Nf, so the list must be chosen again
    // after either changes. A low-pass has gain and fo with Nf = 1, and one more with Nf = 2.
    b->biQuadD.SelectParams();
    EXPECT_EQ(b->kind->GetParamCount(), count) << type << " " << nf;
  }
}

TEST_F(GsInterface, OptimisedParameters) {
  TGsComponent* b = Add();
  b->lpHp.data[0].fc[0].opt = false;
  b->data[0].gain.opt = false;
  EXPECT_EQ(b->kind->GetOptParam(0, false), nullptr);
  EXPECT_EQ(b->kind->GetOptParam(1, false), nullptr);
  // The second argument asks for the parameter whatever its flag says.
  EXPECT_EQ(b->kind->GetOptParam(1, true), &b->lpHp.data[0].fc[0]);
  b->lpHp.data[0].q[0].opt = false;
  EXPECT_EQ(b->kind->GetOptParam(2, true), nullptr) << "all returns fc rows only";
  b->data[0].gain.opt = true;
  EXPECT_EQ(b->kind->GetOptParam(0, false), &b->data[0].gain);
  SetKind(*b, 11);
  b->biQuadD.data[0].fo.opt = false;
  // Unlike the low-pass above, the bi-quad returns its fo here although the flag is off.
  EXPECT_EQ(b->kind->GetOptParam(1, false), &b->biQuadD.data[0].fo);
}

TEST_F(GsInterface, ValueEditorsGetTheRowsSteps) {
  TGsComponent* b = Add();
  // Only the address matters: it must reach the editor request unchanged.
  int marker = 0;
  b->notifyTarget = &marker;
  // Reads the newest request at each call, so every check applies to the EditValue just before it.
  auto last = [&] { return ctx.valueEditorRequests.back(); };
  EXPECT_TRUE(b->EditValue(1, 11, 12, false));
  EXPECT_EQ(last().param, &b->lpHp.data[0].fc[0]);
  EXPECT_EQ(last().step, 10);
  EXPECT_EQ(last().bigStep, 1000);
  EXPECT_EQ(last().mode, 0);
  EXPECT_EQ(last().notifyTarget, &marker);
  EXPECT_EQ(last().x, 11);
  b->lpHp.data[0].useFcMult = true;
  b->lpHp.data[0].fcMult = 500;
  b->EditValue(1, 0, 0, false);
  EXPECT_EQ(last().view.format, "%1.4f");
  // The parameter stays in Hz and only the view is scaled: with fcMult 500, a stored 1000 appears
  // as 2.0000.
  EXPECT_EQ(last().view.scale, 1.0 / 500);
  SetKind(*b, 2);
  b->EditValue(3, 0, 0, false);
  EXPECT_EQ(last().param, &b->peakNotch.data[0].K);
  EXPECT_EQ(last().step, 0.1);
  EXPECT_EQ(last().bigStep, 1);
  SetKind(*b, 10);
  b->EditValue(1, 0, 0, false);
  EXPECT_EQ(last().step, 1e-5);
  EXPECT_EQ(last().bigStep, 0.1);
  b->EditValue(2, 0, 0, false);
  EXPECT_EQ(last().step, 1e-6);
  SetKind(*b, 11);
  b->biQuadD.data[0].biQuadType = BiQuadD::kLowShelf;
  // Needed after the type is set, or row 3 would not yet be the shelf's S.
  b->biQuadD.SelectParams();
  b->EditValue(3, 0, 0, false);
  EXPECT_EQ(last().param, &b->biQuadD.data[0].S);
  EXPECT_EQ(last().step, 0.01);
  EXPECT_EQ(last().bigStep, 0.1);
  EXPECT_TRUE(b->EditRange(0, 5, 6));
  ASSERT_EQ(ctx.parameterDialogRequests.size(), 1u);
  EXPECT_EQ(ctx.parameterDialogRequests[0].param, &b->data[0].gain);
  EXPECT_EQ(b->data[0].gain.hardMin, 1e-10);
  EXPECT_EQ(b->data[0].gain.hardMax, 1e10);
  EXPECT_FALSE(b->EditValue(20, 0, 0, false));
}

TEST_F(GsInterface, StoredSetsKeepEverythingButTheFir) {
  TGsComponent* b = Add();
  b->baMatlab.data[0].bCoeffsS = "1 2";
  b->StoreValues(1);
  SetKind(*b, 12);
  b->lpHp.data[0].fc[0].val = 2000;
  b->baMatlab.data[0].bCoeffsS = "3";
  b->fir.N = 101;
  b->data[0].bypass = true;
  b->RestoreValues(1);
  EXPECT_EQ(b->data[0].gsType, 0);
  EXPECT_EQ(b->kind, &b->lpHp);
  EXPECT_EQ(b->lpHp.data[0].fc[0].val, 1000);
  // No parse is called here: recalling the set must bring back the numbers in B as well as their
  // text.
  EXPECT_EQ(b->baMatlab.B, (std::vector<double>{1, 2}));
  EXPECT_FALSE(b->data[0].bypass);
  // The FIR length is not part of a stored set, so the later edit survives the recall.
  EXPECT_EQ(b->fir.N, 101);
}

// Each kind's stored record takes every value the kind is set by and gives
// it back on recall, whatever was edited in between.
TEST_F(GsInterface, EveryKindsRecordRoundTrips) {
  TGsComponent* b = Add();
  struct Field {
    const char* name;
    std::function<double&(TGsComponent&)> value;
  };
  // The explicit double& return type lets one accessor both write and read the field; without it
  // the lambda would return a copy.
  const std::vector<Field> fields = {
      {"lpHp fc[3]", [](TGsComponent& g) -> double& { return g.lpHp.data[0].fc[3].val; }},
      {"lpHp q[1]", [](TGsComponent& g) -> double& { return g.lpHp.data[0].q[1].val; }},
      {"lpHp fcMult", [](TGsComponent& g) -> double& { return g.lpHp.data[0].fcMult; }},
      {"peakNotch K", [](TGsComponent& g) -> double& { return g.peakNotch.data[0].K.val; }},
      {"boost f", [](TGsComponent& g) -> double& { return g.boost.data[0].f.val; }},
      {"hpLpEq Qp", [](TGsComponent& g) -> double& { return g.hpLpEq.data[0].Qp.val; }},
      {"allpass1 f", [](TGsComponent& g) -> double& { return g.allpass1.data[0].f.val; }},
      {"poleZeroD r[7]", [](TGsComponent& g) -> double& { return g.poleZeroD.data[0].r[7].val; }},
      {"biQuadD S", [](TGsComponent& g) -> double& { return g.biQuadD.data[0].S.val; }},
      {"biQuadD fs", [](TGsComponent& g) -> double& { return g.biQuadD.data[0]._fs; }},
      {"tFuncImported delay", [](TGsComponent& g) -> double& { return g.tFuncImported.data[0].delay; }},
  };
  // Each field gets its own number, from 1234.5 to 1244.5, so two swapped fields are noticed. Many
  // lie outside the usual ranges, r[7] with 1241.5 for one, so recall must not limit them.
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].value(*b) = 1234.5 + static_cast<double>(i);
  b->lpHp.data[0].N = 5;
  b->biQuadD.data[0].nBits = 12;
  b->StoreValues(1);
  for (const Field& f : fields) f.value(*b) = -1;
  b->lpHp.data[0].N = 2;
  b->biQuadD.data[0].nBits = -1;
  b->RestoreValues(1);
  for (std::size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(fields[i].value(*b), 1234.5 + static_cast<double>(i)) << fields[i].name;
  EXPECT_EQ(b->lpHp.data[0].N, 5);
  EXPECT_EQ(b->biQuadD.data[0].nBits, 12);
}

TEST_F(GsInterface, ClicksInsideTheBodyOnTheShownPage) {
  TGsComponent* b = Add();
  b->pt[0] = {20, 20};
  // Derives the body from pt[0]; at (20, 20) it covers 84 to 156 across and 90 to 150 down, as the
  // drawing test shows. Of the points tried, only x = 200 lies outside.
  b->UpdateGeometry();
  EXPECT_TRUE(b->Click(120, 120));
  ASSERT_EQ(ctx.editorRequests.size(), 1u);
  EXPECT_EQ(ctx.editorRequests[0].action, AppContext::EditAction::Click);
  EXPECT_TRUE(b->Edit(90, 95));
  EXPECT_FALSE(b->Click(200, 120));
  // On another page even a point inside the body must miss, and the final count of two shows that
  // misses open no editor.
  b->page = 1;
  EXPECT_FALSE(b->Edit(120, 120));
  EXPECT_EQ(ctx.editorRequests.size(), 2u);
}

TEST_F(GsInterface, DescriptionLines) {
  TGsComponent* b = Add();
  EXPECT_EQ(b->Describe(), (std::vector<std::string>{"TF 1", " LP filter", " gain = 0.00dB", " fc[1] = 1000.0Hz",
                                                     " Q[1] = 0.7070", " fc[2] = 1000.0Hz"}));
  SetKind(*b, 11);
  // The coefficients agree with the 0 dB gain: at zero frequency g (1 + b1) / (1 + a1) =
  // 0.0665005661 * 2 / 0.1330011321 = 1.
  EXPECT_EQ(b->Describe(), (std::vector<std::string>{"TF 1", " Digital Bi-Quad Lowpass", " gain = 0.00dB",
                                                     " fs = 44100.00Hz", " fo = 1000.00Hz", " g  = 0.0665005661",
                                                     " b1 = 1.0000000000", " a1 = -0.8669988679"}));
  SetKind(*b, 12);
  EXPECT_EQ(b->Describe(), (std::vector<std::string>{"TF 1", " Digital FIR", " Hamming", " fs   = 48000 Hz",
                                                     " fcLp = 1000 Hz", " fcHp = 500 Hz", " N    = 513"}));
  SetKind(*b, 7);
  b->baMatlab.data[0].bCoeffsS = "1";
  b->baMatlab.data[0].aCoeffsS = "1 1";
  const std::vector<std::string> lines = b->Describe();
  // Skips the name and kind lines and compares the next three, leaving the rest of the coefficient
  // listing open.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5),
            (std::vector<std::string>{" fo = 1.0rad/s", " B polynomial coefficients", "  1.000000000e+00"}));
  b->data[0].bypass = true;
  EXPECT_EQ(b->Describe()[2], " Bypassed");
}

// Returns pointers into the canvas's own call list, valid only while that canvas lives and nothing
// more is drawn on it.
std::vector<const RecordingCanvas::Call*> TextsAt(const RecordingCanvas& c, int y) {
  std::vector<const RecordingCanvas::Call*> out;
  for (const auto& call : c.calls)
    if (call.op == "text" && call.args.size() >= 2 && call.args[1] == y) out.push_back(&call);
  return out;
}

TEST_F(GsInterface, DrawsBodyNameAndLines) {
  design.editMode = false;
  TGsComponent* b = Add();
  b->pt[0] = {20, 20};
  b->UpdateGeometry();
  RecordingCanvas canvas;
  b->Draw(canvas, false);
  bool body = false;
  for (const auto& call : canvas.calls)
    if (call.op == "rect" && call.args == std::vector<int>{84, 90, 156, 150}) body = call.pen.color == 0xC0C0C0;
  EXPECT_TRUE(body);
  int views = 0;
  bool inView = false, mag = false, phase = false;
  for (const auto& call : canvas.calls) {
    if (call.op == "beginView") {
      ++views;
      inView = true;
      // The view lies one pixel inside the body rectangle on every side, so the curves do not
      // paint over its frame.
      EXPECT_EQ(call.args, (std::vector<int>{85, 91, 155, 149, 1440, 1200}));
    }
    if (call.op == "endView") inView = false;
    // Curves count only between beginView and endView; a polyline drawn outside the view would not
    // satisfy the check.
    if (call.op == "polyline" && inView) {
      mag |= call.pen.color == 0xFF0000 && call.pen.width == 2;
      phase |= call.pen.color == 0x0000FF && call.pen.style == PS_DOT;
    }
  }
  EXPECT_EQ(views, 1);
  EXPECT_FALSE(inView);
  EXPECT_TRUE(mag && phase);
  const auto name = TextsAt(canvas, 90);
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0]->text, "TF 1");
  // Placed at the body's top edge and aligned to its bottom, the name stands above the body.
  EXPECT_EQ(name[0]->v, Canvas::AlignBottom);
  // The parameter lines start at the body's lower edge, y = 150, and follow every 14 pixels. Each
  // consists of three texts in the order name, value, unit.
  const auto gain = TextsAt(canvas, 150);
  ASSERT_EQ(gain.size(), 3u);
  EXPECT_EQ(gain[0]->text, "gain");
  EXPECT_EQ(gain[1]->text, "0.00");
  // The values end at +70 from the names, or further right where one
  // would touch its name (the coefficient lines, in these test metrics).
  EXPECT_GE(gain[1]->args[0], 154);
  EXPECT_EQ(gain[1]->h, Canvas::AlignRight);
  EXPECT_EQ(gain[2]->text, "dB");
  EXPECT_EQ(gain[2]->args[0], gain[1]->args[0] + 5);
  EXPECT_EQ(TextsAt(canvas, 164)[0]->text, " fc[1]");
  EXPECT_EQ(TextsAt(canvas, 178)[1]->text, "0.7070");
  EXPECT_EQ(TextsAt(canvas, 192)[2]->text, "Hz");
  RecordingCanvas edit;
  b->Draw(edit, true);
  EXPECT_FALSE(edit.FindText("TF 1").empty());
  // The edit drawing has the name but no response curves.
  EXPECT_TRUE(edit.Find("beginView").empty());
  for (const auto* call : edit.Find("rect")) {
    if (call->args == std::vector<int>{84, 90, 156, 150}) {
      EXPECT_EQ(call->pen.color, COLOR_BLACK);
    }
  }
}

}  // namespace

#pragma once
#include <string>
#include <vector>

#include "core/components/num_field.h"

// The behaviour table of the bound numeric field, shared by the headless core
// tests and the widget tests so both are held to the same rows.
namespace edit_num_rows {

enum class Act { Type, Enter, FocusOut, Up, CtrlUp, Down, CtrlDown };

struct Input {
  Act act;
  std::string text = {};  // for Type
};

// One step of a row: inputs, then the bound value, the shown text (empty:
// not checked), the notifications the step sent and the start of the
// refusal line (empty: the text was taken).
struct Step {
  std::vector<Input> inputs;
  double bound;
  double relTol;  // 0: exact
  std::string text;
  int notifies;
  std::string refusal = {};
};

struct Row {
  const char* name = "";
  const char* fmt = "%f";
  double min = -1e100, max = 1e100;
  double step = 1, bigStep = 1;
  EMode mode = EMode::Additive;
  double scale = 1;
  bool dB = false;  // init20Log10(fmt, -20, 20, 0.1, 1)
  bool boundInt = false;
  double initial = 0;
  std::vector<Step> steps;  // run one after the other on the same field
};

// Applies a row's set-up to a NumField or a TEditNum (same operation names).
template <class Field>
void Configure(Field& f, const Row& r) {
  if (r.dB) {
    f.init20Log10(r.fmt, -20, 20, 0.1, 1);
  } else {
    f.init(r.fmt, r.min, r.max, r.step, r.bigStep, r.mode);
  }
  f.setScale(r.scale);
}

inline Input Type(std::string t) { return {Act::Type, std::move(t)}; }
inline const Input kEnter{Act::Enter};
inline const Input kFocusOut{Act::FocusOut};
inline const Input kUp{Act::Up};
inline const Input kCtrlUp{Act::CtrlUp};
inline const Input kDown{Act::Down};
inline const Input kCtrlDown{Act::CtrlDown};

inline std::vector<Row> Rows() {
  const double db1 = 1.0115794542598986, db10 = 1.1220184543019633;
  std::vector<Row> rows;
  Row scaled;
  scaled.name = "scale1000";
  scaled.fmt = "%2.3f";
  scaled.scale = 1000;
  scaled.initial = 0.002;
  scaled.steps = {{{Type("3"), kEnter}, 0.003, 1e-15, "3.000", 1}};
  rows.push_back(scaled);
  scaled.name = "scale1000_exponent_is_in_bound_units";
  scaled.steps = {{{Type("3e-3"), kEnter}, 0.003, 1e-15, "3.000", 1}};
  rows.push_back(scaled);
  scaled.name = "scale1000_exponent_zero";
  scaled.steps = {{{Type("3e0"), kEnter}, 3, 0, "3000.000", 1}};
  rows.push_back(scaled);

  Row db;
  db.name = "dB_shows_level";
  db.fmt = "%2.1f";
  db.dB = true;
  db.initial = 1.0;
  db.steps = {{{}, 1.0, 0, "0.0", 0}};
  rows.push_back(db);
  db.name = "dB_up";
  db.steps = {{{kUp}, db1, 1e-12, "0.1", 1}};
  rows.push_back(db);
  db.name = "dB_ctrl_up";
  db.steps = {{{kCtrlUp}, db10, 1e-12, "1.0", 1}};
  rows.push_back(db);
  db.name = "dB_down";
  db.steps = {{{kDown}, 0.9885530946569389, 1e-12, "-0.1", 1}};
  rows.push_back(db);
  db.name = "dB_typed";
  db.steps = {{{Type("6"), kEnter}, 1.9952623149688795, 1e-12, "6.0", 1}};
  rows.push_back(db);

  Row same;
  same.name = "enter_unchanged_notifies_without_writing";
  same.fmt = "%2.3f";
  same.initial = 1.23456;
  same.steps = {{{kEnter}, 1.23456, 0, "1.235", 1}};
  rows.push_back(same);
  same.name = "focus_out_unchanged_is_silent";
  same.steps = {{{kFocusOut}, 1.23456, 0, "1.235", 0}};
  rows.push_back(same);

  Row top;
  top.name = "up_at_max_stays_and_notifies";
  top.fmt = "%2.3f";
  top.min = 0;
  top.max = 10;
  top.initial = 10;
  top.steps = {{{kUp}, 10, 0, "10.000", 1}};
  rows.push_back(top);

  Row out;
  out.name = "outside_limits_refused";
  out.fmt = "%2.3f";
  out.min = 0;
  out.max = 10;
  out.initial = 5;
  // A refused value is named as it was typed.
  out.steps = {{{Type("11"), kEnter}, 5, 0, "5.000", 0, "11 is out of range; allowed: 0 to 10"},
               {{Type("11"), kFocusOut}, 5, 0, "5.000", 0, "11 is out of range"},
               {{Type("-0,5"), kEnter}, 5, 0, "5.000", 0, "-0,5 is out of range"},
               {{Type(" 1e3 "), kEnter}, 5, 0, "5.000", 0, "1e3 is out of range"},
               {{Type("-1e300"), kEnter}, 5, 0, "5.000", 0, "-1e300 is out of range; allowed: 0 to 10"},
               {{Type("-100000000000000000000000000000"), kEnter}, 5, 0, "5.000", 0,
                "-1e+29 is out of range; allowed: 0 to 10"},
               {{Type("nan"), kEnter}, 5, 0, "5.000", 0, "\"nan\" is not a number; allowed: 0 to 10"},
               {{Type("3"), kEnter}, 3, 0, "3.000", 1}};
  rows.push_back(out);

  Row junk;
  junk.name = "not_a_number_refused";
  junk.fmt = "%2.3f";
  junk.min = -1;
  junk.max = 1;
  junk.initial = 0.5;
  junk.steps = {{{Type("abc"), kEnter}, 0.5, 0, "0.500", 0, "\"abc\" is not a number"},
                {{Type(""), kEnter}, 0.5, 0, "0.500", 0, "\"\" is not a number"},
                {{Type("abc"), kFocusOut}, 0.5, 0, "0.500", 0, "\"abc\" is not a number"}};
  rows.push_back(junk);

  Row integer;
  integer.name = "int_rounds_half_up";
  integer.fmt = "%1.1f";
  integer.boundInt = true;
  integer.steps = {{{Type("2.5"), kEnter}, 3, 0, "", 1}, {{Type("-2.5"), kEnter}, -2, 0, "", 1}};
  rows.push_back(integer);

  Row percent;
  percent.name = "percent_field";
  percent.fmt = "%+2.1f";
  percent.scale = 100;
  percent.min = 0;
  percent.max = 0.2;
  percent.initial = 0.1;
  percent.steps = {{{kEnter}, 0.1, 0, "+10.0", 1},
                   {{Type("5"), kEnter}, 0.05, 0, "+5.0", 1},
                   {{Type("25"), kEnter}, 0.05, 0, "+5.0", 0, "25 is out of range; allowed: 0 to 20"}};
  rows.push_back(percent);

  Row mult;
  mult.name = "multiplicative_big_step_down";
  mult.mode = EMode::Multiplicative;
  mult.step = 1.2;
  mult.bigStep = 1.44;
  mult.initial = 1;
  mult.steps = {{{kCtrlDown}, 1 / 1.44, 1e-15, "", 1}};
  rows.push_back(mult);

  // The typed-number rule: the whole text is the number; one comma is the
  // decimal point.
  Row typed;
  typed.name = "typed_texts";
  typed.fmt = "%2.3f";
  typed.min = -100;
  typed.max = 100;
  typed.initial = 1;
  typed.steps = {{{Type("6,8"), kEnter}, 6.8, 0, "6.800", 1},
                 {{Type("  +4.7 "), kEnter}, 4.7, 0, "4.700", 1},
                 {{Type("2,5e1"), kEnter}, 25, 0, "25.000", 1},
                 {{Type("-1E-1"), kFocusOut}, -0.1, 0, "-0.100", 1},
                 {{Type(",5"), kEnter}, 0.5, 0, "0.500", 1},
                 {{Type("3x8"), kEnter}, 0.5, 0, "0.500", 0, "\"3x8\" is not a number; allowed: -100 to 100"},
                 {{Type("4.7xyz"), kEnter}, 0.5, 0, "0.500", 0, "\"4.7xyz\" is not a number"},
                 {{Type("1,2,3"), kEnter}, 0.5, 0, "0.500", 0, "\"1,2,3\" is not a number"},
                 {{Type("1.000,5"), kEnter}, 0.5, 0, "0.500", 0, "\"1.000,5\" is not a number"},
                 {{Type("7 6"), kEnter}, 0.5, 0, "0.500", 0, "\"7 6\" is not a number"},
                 {{Type("0x10"), kEnter}, 0.5, 0, "0.500", 0, "\"0x10\" is not a number"},
                 {{Type("inf"), kFocusOut}, 0.5, 0, "0.500", 0, "\"inf\" is not a number"},
                 {{Type("1e400"), kEnter}, 0.5, 0, "0.500", 0, "\"1e400\" is not a number"},
                 {{Type("2e"), kEnter}, 0.5, 0, "0.500", 0, "\"2e\" is not a number"}};
  rows.push_back(typed);

  // A typed value that shows as the text already shown is still stored;
  // the shown text itself (Enter without typing) writes nothing.
  Row fine;
  fine.name = "typed_value_below_the_shown_precision";
  fine.fmt = "%1.3f";
  fine.min = 0;
  fine.max = 1;
  fine.initial = 0.001;
  fine.steps = {{{Type("0,0009"), kEnter}, 0.0009, 0, "0.001", 1},
                {{kEnter}, 0.0009, 0, "0.001", 1},
                {{Type("0.00095"), kFocusOut}, 0.00095, 0, "0.001", 1},
                {{kFocusOut}, 0.00095, 0, "0.001", 0}};
  rows.push_back(fine);
  // A padded format: leaving the field without typing writes nothing.
  fine.name = "padded_format_focus_out";
  fine.fmt = "%3.0f";
  fine.min = -10;
  fine.max = 10;
  fine.initial = 1.1;
  fine.steps = {{{kFocusOut}, 1.1, 0, "  1", 0}, {{kEnter}, 1.1, 0, "  1", 1}};
  rows.push_back(fine);

  // Zero shows without a sign, and "-0" is stored as 0.
  Row zero;
  zero.name = "minus_zero_is_zero";
  zero.fmt = "%2.3f";
  zero.min = -10;
  zero.max = 10;
  zero.initial = 2;
  zero.steps = {{{Type("-0"), kEnter}, 0, 0, "0.000", 1},
                {{Type("-0,0001"), kEnter}, -0.0001, 0, "0.000", 1},
                {{Type("-0e0"), kFocusOut}, 0, 0, "0.000", 1},
                {{kDown, kUp}, 0, 0, "0.000", 2}};
  rows.push_back(zero);
  zero.name = "exponent_minus_stays";
  zero.fmt = "%1.3e";
  zero.initial = 1;
  zero.steps = {{{Type("-0,0004"), kEnter}, -0.0004, 0, "-4.000e-04", 1},
                {{Type("-0"), kEnter}, 0, 0, "0.000e+00", 1}};
  rows.push_back(zero);

  // A value the program set past the limits (a snapped one) is no typed
  // text: Enter and focus loss leave it as it is, refusing nothing.
  Row snapped;
  snapped.name = "program_value_past_the_limits_is_never_refused";
  snapped.fmt = "%1.1f";
  snapped.min = 20;
  snapped.max = 20000;
  snapped.scale = 0.001;
  snapped.initial = 20158.74;
  snapped.steps = {{{kFocusOut}, 20158.74, 0, "20.2", 0},
                   {{kEnter}, 20158.74, 0, "20.2", 1},
                   {{Type(" 20.2 "), kFocusOut}, 20158.74, 0, "20.2", 0},
                   {{Type("20.3"), kEnter}, 20158.74, 0, "20.2", 0, "20.3 is out of range; allowed: 0.02 to 20"},
                   {{Type("20"), kEnter}, 20000, 0, "20.0", 1}};
  rows.push_back(snapped);

  Row point;
  point.name = "decimal_point_whatever_the_locale";
  point.fmt = "%2.3f";
  point.steps = {{{Type("0.5"), kEnter}, 0.5, 0, "0.500", 1}};
  rows.push_back(point);
  return rows;
}

}  // namespace edit_num_rows

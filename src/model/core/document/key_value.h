#pragma once
#include <initializer_list>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/plot/pen.h"
#include "line_reader.h"
#include "text_format.h"

// The key=value line layer of every file the program writes.
//
// A key line is: leading blanks (the nesting depth), the key, "=", values
// separated by blanks. Values split at "= \t\n". Multi-line texts and data
// blocks follow their key line and end at a marker line.
//
// Token readers split a line in place: once one has matched, the line keeps
// only its leading blanks and first token, so later keys offered the same
// line may still match but get no values. Block readers rely on the order in
// which they offer a line to their keys.

inline constexpr std::string_view kEndOfString = "<##++--ENDOFSTRING--++##>";
inline constexpr std::string_view kEndOfData = "<##++--ENDOFDATA--++##>";

// True when the line begins with the prefix, blanks included (block
// markers and braces are told apart by their indent).
inline bool BeginsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// True when, after leading blanks, both are non-empty and the line begins
// with the key (a prefix match).
bool KeyMatches(std::string_view line, std::string_view key);

// When the key matches, fills out[0..] with the values after the key (extra
// tokens are ignored, missing ones leave their entries) and returns true.
// A value is read whole or not at all (readFileNumber, readFileInteger):
// a token that is not one number leaves its entry as it was and is noted
// with its text and what the entry keeps (NoteRefusedText); so is the
// line's whole value text where one value is read and more follows it
// ("val=8 ohm"), and a key without a value ("val=", HoldsEmptyValue).
bool ReadKeyDoubles(std::string& line, std::string_view key, std::span<double> out);
// The same, a number outside `range` refused and noted like a token that is
// no number.
struct ValueRange;
bool ReadKeyDoubles(std::string& line, std::string_view key, std::span<double> out, const ValueRange& range);
bool ReadKeyInts(std::string& line, std::string_view key, std::span<int> out);
bool ReadKeyBools(std::string& line, std::string_view key, std::span<bool> out);
inline bool ReadKeyDouble(std::string& line, std::string_view key, double& out) {
  return ReadKeyDoubles(line, key, std::span<double>(&out, 1));
}
inline bool ReadKeyInt(std::string& line, std::string_view key, int& out) {
  return ReadKeyInts(line, key, std::span<int>(&out, 1));
}
inline bool ReadKeyBool(std::string& line, std::string_view key, bool& out) {
  return ReadKeyBools(line, key, std::span<bool>(&out, 1));
}
// A byte is a whole number 0 to 255, as the fields it fills are one byte
// wide: another number is refused and named with the text held, never
// read as its low byte (300 is no 44).
bool ReadKeyByte(std::string& line, std::string_view key, unsigned char& out);
// True when the line is the key, its "=" and no value ("val=", the key
// offered whole): the file gives the key no value, which a reader names as
// it names a value it cannot read. A line an earlier key cut to its key (no
// "=") and a longer key with the same start ("valX=") are not.
bool HoldsEmptyValue(std::string_view line, std::string_view key);
// When the key matches, the text after the key as the file holds it
// (without the blanks around it; empty when there is none), for readers
// that check a one-value key's text themselves.
bool ReadKeyText(std::string& line, std::string_view key, std::string& text);

// Writes "<key>=<v0> <v1> ..."; the key carries its indent.
void WriteKeyInts(std::ostream& out, std::string_view key, std::span<const int> values);
inline void WriteKeyInts(std::ostream& out, std::string_view key,
                         std::initializer_list<int> values) {
  WriteKeyInts(out, key, std::span<const int>(values.begin(), values.size()));
}
// Writes "<key>=<b0> <b1> ...", 1 for true and 0 for false.
void WriteKeyBools(std::ostream& out, std::string_view key, std::span<const bool> values);
// Writes "<key>=<v0> <v1> ..." in the files' number form ("%1.9e").
void WriteKeyDoubles(std::ostream& out, std::string_view key, std::span<const double> values);

// Colour, style, width; each token present sets its property.
bool ReadKeyPen(std::string& line, std::string_view key, TPen& pen);
// Writes "<key>=<colour> <style> <width>"; the key carries its indent.
void WriteKeyPen(std::ostream& out, std::string_view key, const TPen& pen);

// When the key matches, reads the following lines up to the end-of-string
// marker (or end of file) into out, joined with CR LF. The key line is left
// as it was.
bool ReadKeyString(const std::string& line, std::istream& in, std::string_view key,
                   std::string& out);
// Writes "<key>=", the text's lines (CR LF or LF in memory, LF on disk; an
// empty text is one empty line), then markerIndent, the marker and a blank.
void WriteKeyString(std::ostream& out, std::string_view key, std::string_view text,
                    std::string_view markerIndent);

// When the key matches, reads every number of the following lines up to the
// end-of-data marker (or end of file) into out; a token that is not one
// number is noted and stands as 0, so the numbers after it keep their
// places.
bool ReadKeyData(const std::string& line, std::istream& in, std::string_view key,
                 std::vector<double>& out);
// Writes "<key>=", one number a line, then markerIndent, the end-of-data
// marker and a blank (the snapshot store's data blocks).
void WriteKeyData(std::ostream& out, std::string_view key, std::span<const double> values,
                  std::string_view markerIndent);

// Splits the text after the first token into values (used by readers that
// take a line apart themselves, such as the section headers).
std::vector<std::string_view> SplitTokens(std::string_view line);
// The token SplitTokens(line)[index] would give, or an empty view when the
// line has no such token; nothing is made.
std::string_view TokenAt(std::string_view line, std::size_t index);

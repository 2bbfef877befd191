#pragma once
#include <cstddef>
#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A key a block gives twice: the reader takes the later value, and the
// earlier one is not used. The block's reader names it, in the innermost
// RefusedValuesScope, with both lines, the text the earlier one held and
// what is used: "val=8 (line 12, given again at line 14, 3 is used)".
//
// The scope of "twice" is the innermost block a key line stands in: an
// opening line ("{" after its blanks) among the lines seen begins a block
// inside it, whose keys are its own (a filter's, a band's), and its closing
// line ends it. A key whose value is a multi-line text or data block
// ("nickName=" and the lines up to its end marker) holds the text its
// key reader read (ReadKeyString, ReadKeyData).
class GivenKeys {
 public:
  GivenKeys() = default;
  // `listed`: keys the block gives once for each of its entries (a
  // driver's "driver unit", one a unit), never named.
  explicit GivenKeys(std::initializer_list<std::string_view> listed) : listed_(listed.begin(), listed.end()) {}
  // Each line the block's reader reads (the line ReadLine read last from
  // `in`), before the reader offers it to its keys.
  void See(std::istream& in, std::string_view line);
  // After the block: notes each key given again whose later value a key
  // reader read without a note of its own (a value it refused is named
  // so, with what is used).
  void NoteAll();

 private:
  struct Given {
    long long line = 0;
    std::string text;  // the line as the file holds it
  };
  struct Again {
    std::string key;
    Given earlier;
    long long line = 0;
    std::string value;  // the later line's value text
    bool multiLine = false;
  };
  // Keeps the last key given again only when a key reader took its line
  // (the value it holds for the key is the line's) without a note.
  void CheckTaken();

  std::vector<std::string> listed_;
  std::vector<std::unordered_map<std::string, Given>> blocks_{1};
  std::vector<Again> again_;
  // Fills in the text the last multi-line key's reader read.
  void TakeMultiLine();

  // The notes of the innermost scope before the last key given again was
  // offered, while it is pending.
  std::size_t notesBefore_ = 0;
  bool pending_ = false;
  // The last key line that opens a multi-line value, while its text is to
  // be taken, and the text held for the key before it was offered.
  std::string multiKey_;
  std::string heldBefore_;
};

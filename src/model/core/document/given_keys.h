#pragma once
#include <cstddef>
#include <initializer_list>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "lent_buffer.h"

// Where a key or a record given twice stands, as its note says it:
// "line 12, given again at line 14".
std::string GivenAgainText(long long earlier, long long later);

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
  // A key of an open block: its key line is held in lines_, the key a
  // part of it. Read once per block line, so nothing here allocates per
  // line: the lines share one buffer, and past a few keys a key is found
  // by a hash chain (next) from buckets_. An opening line makes a mark
  // entry (keySize kMark) that holds where its block starts in lines_
  // (lineAt) and the block around it (next).
  struct Key {
    std::size_t lineAt = 0;
    std::size_t lineSize = 0;
    std::size_t keyOffset = 0;  // within the line
    std::size_t keySize = 0;
    std::size_t next = 0;  // the entry before it in its bucket, or kNone
    std::size_t hash = 0;
    long long lineNumber = 0;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMark = static_cast<std::size_t>(-1);

  std::string_view LineOf(const Key& key) const { return {lines_->data() + key.lineAt, key.lineSize}; }
  std::string_view KeyOf(const Key& key) const { return LineOf(key).substr(key.keyOffset, key.keySize); }
  // The entry of `key` in the innermost block, or kNone.
  std::size_t Find(std::string_view key, std::size_t hash) const;
  // Holds `line` in lines_ and returns where it starts.
  std::size_t Hold(std::string_view line);
  void Link(std::size_t entry);
  void Rehash(std::size_t buckets);
  // Room for a part's keys at once, not grown key by key.
  void MakeRoom();
  void OpenBlock();
  // Drops the keys of the innermost block when it closes.
  void CloseBlock();
  // Fills in the text the last multi-line key's reader read.
  void TakeMultiLine();
  // Keeps the last key given again only when a key reader took its line
  // (the value it holds for the key is the line's) without a note.
  void CheckTaken();

  std::vector<std::string> listed_;
  // Lent: the room a block before made stands for this one.
  Lent<std::string> lines_;
  Lent<std::vector<Key>> keys_;
  Lent<std::vector<std::size_t>> buckets_;  // size a power of two, or empty
  std::size_t innermost_ = 0;         // the first entry of the innermost block
  int opened_ = 0;                    // blocks open inside the outermost one
  std::vector<Again> again_;
  // The notes of the innermost scope before the last key given again was
  // offered, while it is pending.
  std::size_t notesBefore_ = 0;
  bool pending_ = false;
  // The last key line that opens a multi-line value, while its text is to
  // be taken, and the text held for the key before it was offered.
  std::string multiKey_;
  std::string heldBefore_;
};

#pragma once

// A group keeps at most this many lists (value sets): an empty one costs no
// part, so the part limit does not bound them. A file's lists past it are
// named and not read; no clone is made past it.
inline constexpr int kMaxGroupLists = 1000;

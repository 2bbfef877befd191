#pragma once
#include <sstream>
#include <string>

// The first line where two file texts differ, with its number; empty when
// they are the same.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(ia, la));
    const bool moreB = static_cast<bool>(std::getline(ib, lb));
    if (!moreA && !moreB) return {};
    if (moreA != moreB || la != lb)
      return "line " + std::to_string(line) + ": \"" + (moreA ? la : "<end>") + "\" was \"" + (moreB ? lb : "<end>") + "\"";
  }
}


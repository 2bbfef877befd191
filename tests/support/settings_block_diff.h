#pragma once
// What differs between two " GenSettings" blocks, by name: a main key by its
// key, a line of a sub-block by the sub-block's header ("SplSettings",
// "RangeSettings3"). The import tests compare a block before and after.
#include <set>
#include <sstream>
#include <string>
#include <vector>

inline std::set<std::string> ChangedSettingsParts(const std::string& before, const std::string& after) {
  std::istringstream a(before), b(after);
  std::string la, lb, section;
  std::set<std::string> changed;
  while (std::getline(a, la) && std::getline(b, lb)) {
    const bool header = la.size() > 2 && la.compare(0, 2, "  ") == 0 && la[2] != ' ' &&
                        la.find('=') == std::string::npos && la[2] != '{' && la[2] != '}';
    if (header) section = la.substr(2);
    if (la == lb) continue;
    if (la.compare(0, 3, "   ") == 0) {
      changed.insert(section);
    } else {
      changed.insert(la.substr(2, la.find('=') - 2));
    }
  }
  return changed;
}

// name0 .. name<count - 1>.
inline std::set<std::string> NumberedParts(const std::string& name, int count) {
  std::set<std::string> out;
  for (int i = 0; i < count; ++i) out.insert(name + std::to_string(i));
  return out;
}

// What importing each of the ten choices of "Import settings" changes in a
// block that differed everywhere, in the dialog's order.
inline std::vector<std::set<std::string>> ImportChoiceParts() {
  std::set<std::string> range = NumberedParts("RangeSettings", 8);
  range.insert("numSetting");
  return {{"infDist", "mDist", "snapType", "showGroupBorders", "showNodeNum"},
          range,
          {"SplSettings"},
          {"ImpedanceSettings"},
          {"XferSettings"},
          {"GroupDelaySettings"},
          NumberedParts("OverlaySettings", 20),
          {"PolarSettings"},
          {"TimedomainSettings"},
          {"RefSettings"}};
}

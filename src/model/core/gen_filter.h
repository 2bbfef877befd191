#pragma once
#include <array>
#include <iosfwd>
#include <memory>
#include <string>

#include "component_array.h"
#include "complex.h"
#include "curve.h"

class AppContext;
class TComponentBase;
class TGenSettings;

// One loudspeaker design: settings, components, netlist and matrices,
// result arrays and curves, graph annotations and up to eight stored
// alternative sets of itself ("GenFilter Set"), which share its settings.
class TGenFilter {
 public:
  static constexpr int kPoints = 1000;
  static constexpr int kGraphPages = 16;
  static constexpr int kSetSlots = 9;  // entry 0 is no slot
  static constexpr std::size_t kMaxShortText = 49;
  static constexpr std::size_t kMaxDescription = 199;
  static constexpr std::size_t kMaxCallOut = 999;

  // A stored set (sharedSettings) takes the settings of `mainDesign`.
  TGenFilter(AppContext& owner, bool sharedSettings, TGenFilter* mainDesign = nullptr);
  ~TGenFilter();
  TGenFilter(const TGenFilter&) = delete;
  TGenFilter& operator=(const TGenFilter&) = delete;

  AppContext& context() const { return owner; }
  TGenSettings& Settings() const { return *settings; }

  AppContext& owner;
  TComponentArray components;
  TGenSettings* settings = nullptr;
  bool sharedSettings = false;
  int page = 0;  // schematic page shown, 0..9
  bool editMode = true;
  bool modified = false;
  std::string nickName = "New project";
  std::string projectDir;  // ends with the separator
  bool relativePaths = true;
};

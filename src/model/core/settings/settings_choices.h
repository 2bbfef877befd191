#pragma once
#include "core/document/loaded_values.h"

// The numbered choices of the settings, as the settings dialog lists them;
// a settings block read from a file holds each to its list (another value
// keeps the setting and is named).
inline constexpr ChoiceRange kSnapTypeChoices{0, 2};          // none, E24, E12
inline constexpr ChoiceRange kNonLinModChoices{0, 2};         // off, PSD based, swept
inline constexpr ChoiceRange kSchemaPrintScaleChoices{0, 5};  // 100 %, 150 %, 200 %, 300 %, 400 %, fit
inline constexpr ChoiceRange kShowIndividualChoices{0, 2};    // none, filtered, unfiltered
inline constexpr ChoiceRange kDirectionChoices{0, 1};         // vertical, horizontal plane
inline constexpr ChoiceRange kMapNormalizeChoices{0, 2};      // none, to 0 degrees, to the strongest angle
inline constexpr ChoiceRange kMapColorChoices{0, 2};          // colour, grey, inverse grey
inline constexpr ChoiceRange kResponseTypeChoices{0, 3};      // impulse, step, energy-time, square wave

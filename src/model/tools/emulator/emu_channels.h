#pragma once
#include <array>

// The speaker positions a logical output can be mapped to (the ALSA and
// the wave back end): the texts of the output-mapping lists and their
// speaker bits. A stored position p (-1..17) is list entry p + 1. Position
// names are labels only: the physical channels are the mapped positions
// ranked by speaker bit, in the stream's own channel order.
inline constexpr int kSpeakerPositions = 18;
inline constexpr std::array<const char*, kSpeakerPositions + 1> kSpeakerTexts = {
    "Not mapped",     " 1 Front L",      " 2 Front R",      " 3 Center",      " 4 Low Freq",
    " 5 Back L",      " 6 Back R",       " 7 Front L of C", " 8 Front R of C", " 9 Back C",
    "10 Side L",      "11 Side R",       "12 Top C",        "13 Top Front L", "14 Top Front C",
    "15 Top Front R", "16 Top Back L",   "17 Top Back C",   "18 Top Back R"};

// The speaker bit of stored position p (0..17): 1 << p.
constexpr unsigned SpeakerBit(int position) { return position >= 0 && position < kSpeakerPositions ? 1u << position : 0u; }

// The physical channel of each of the 10 logical outputs (-1: none) and
// their count: the distinct mapped positions in ascending bit order; two
// logical outputs on one position share its channel.
struct PhysicalMap {
  std::array<int, 10> phys{};
  int nPhys = 0;
};
PhysicalMap MapPhysicalChannels(const std::array<int, 10>& outPhyCh);

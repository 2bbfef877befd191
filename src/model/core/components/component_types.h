#pragma once

// Component type ids as stored in the project files.
enum ComponentType : int {
  CT_GROUP = 1,
  CT_USERNOTE = 2,
  CT_GND = 3,
  CT_CONNECTOR = 4,
  CT_SWITCH = 5,
  CT_WIRE = 20,
  CT_RESISTOR = 21,
  CT_INDUCTOR = 22,
  CT_CAPACITOR = 23,
  CT_COMPLEXZ = 24,
  CT_TRAFO = 25,
  CT_DRIVER = 26,
  CT_TRAFO3 = 27,
  CT_GENERATOR = 40,
  CT_OPAMP = 41,
  CT_GS = 42,
  CT_DCX2496 = 43,
  CT_DRIVERACK_XO = 44,
  CT_DRIVERACK_EQ = 45,
  CT_XTA_XO = 46,
  CT_SUM2 = 60,
  CT_SUM3 = 61,
  CT_DELAY = 62,
  CT_GAIN = 63,
  CT_TSDRIVER = 80,
  CT_BOXLOAD = 81,
  CT_RADIATION = 82,
  CT_BOX = 83,
  CT_PORT = 84,
  CT_ABR = 85,
  CT_HORN = 86,
  CT_KLIPPEL = 100,
  CT_BAFFLE = 110,
  CT_NAIM_BIQUAD = 130,
};

// True for every id the factory knows.
bool IsKnownComponentType(int typeId);

// The release stamp every writer puts into its block.
inline constexpr int kRelease[4] = {6, 34, 0, 20080813};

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

// Every id the factory knows: a new kind's id goes here as well as above.
inline constexpr ComponentType kComponentTypes[] = {
    CT_GROUP,    CT_USERNOTE,  CT_GND,          CT_CONNECTOR,    CT_SWITCH,    CT_WIRE,
    CT_RESISTOR, CT_INDUCTOR,  CT_CAPACITOR,    CT_COMPLEXZ,     CT_TRAFO,     CT_DRIVER,
    CT_TRAFO3,   CT_GENERATOR, CT_OPAMP,        CT_GS,           CT_DCX2496,   CT_DRIVERACK_XO,
    CT_DRIVERACK_EQ, CT_XTA_XO, CT_SUM2,        CT_SUM3,         CT_DELAY,     CT_GAIN,
    CT_TSDRIVER, CT_BOXLOAD,   CT_RADIATION,    CT_BOX,          CT_PORT,      CT_ABR,
    CT_HORN,     CT_KLIPPEL,   CT_BAFFLE,       CT_NAIM_BIQUAD};

// True for every id of kComponentTypes.
bool IsKnownComponentType(int typeId);

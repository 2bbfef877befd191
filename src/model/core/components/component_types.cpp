#include "component_types.h"

bool IsKnownComponentType(int typeId) {
  switch (typeId) {
    case 1: case 2: case 3: case 4: case 5:
    case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27:
    case 40: case 41: case 42: case 43: case 44: case 45: case 46:
    case 60: case 61: case 62: case 63:
    case 80: case 81: case 82: case 83: case 84: case 85: case 86:
    case 100: case 110: case 130:
      return true;
    default:
      return false;
  }
}

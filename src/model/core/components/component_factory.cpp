#include <string>

#include "core/document/app_context.h"
#include "component_array.h"
#include "component_kinds.h"
#include "core/document/gen_filter.h"
#include "opaque_component.h"
#include "core/document/prompter.h"
#include "core/document/key_value.h"
#include "core/document/loaded_values.h"
#include "core/document/typed_number.h"
#include "core/document/text_format.h"

namespace {

// "The file "x.kav" holds at line 12", as far as known.
std::string FileHolds(long long lineNumber) {
  const std::string file = ReadingFile();
  return "The file" + (file.empty() ? std::string() : " \"" + DisplayText(file) + "\"") + " holds" +
         (lineNumber > 0 ? " at line " + std::to_string(lineNumber) : std::string());
}

}  // namespace

std::string UnknownComponentText(int typeId, long long lineNumber) {
  return FileHolds(lineNumber) + " a component of a kind this release does not know (type " +
         std::to_string(typeId) +
         "); it was left out.\nThe file may have been made with a newer release of Quenor.";
}

namespace {

TComponentBase* CreateKnownKind(int typeId, TGenFilter* owner) {
  if (TComponentBase* built = CreateBuiltKind(typeId, owner)) return built;
  // A kind without its own class yet is kept as read.
  return new OpaqueComponent(typeId, owner);
}

bool WarnUnlessKnown(int typeId, TGenFilter& owner, long long lineNumber = 0) {
  if (IsKnownComponentType(typeId)) return true;
  owner.context().prompter().warning(UnknownComponentText(typeId, lineNumber), "Unknown component");
  return false;
}

TComponentBase* CreateReadKind(int typeId, TGenFilter* owner, long long lineNumber) {
  if (!owner || !WarnUnlessKnown(typeId, *owner, lineNumber)) return nullptr;
  if (owner->components.liveCount >= TComponentArray::kCapacity) {
    owner->components.readPastCapacity = true;
    return nullptr;
  }
  return CreateKnownKind(typeId, owner);
}

}  // namespace

TComponentBase* CreateComponent(int typeId, TGenFilter* owner) {
  if (!owner) return nullptr;
  // Capacity first: a full design refuses every id, known or not. Every
  // component alive in the design counts, value-set members included.
  if (owner->components.liveCount >= TComponentArray::kCapacity) {
    owner->context().prompter().warning("Max number of components reached", "Create component");
    return nullptr;
  }
  // The id is checked whole: a byte cut would turn 277 into a resistor.
  if (!WarnUnlessKnown(typeId, *owner)) return nullptr;
  return CreateKnownKind(typeId, owner);
}

TComponentBase* CreateReadComponent(int typeId, TGenFilter* owner) { return CreateReadKind(typeId, owner, 0); }

std::string UnreadableComponentTypeText(std::string_view typeText, long long lineNumber) {
  return FileHolds(lineNumber) + " a component whose type \"" + DisplayText(typeText) +
         "\" is not a whole number; it was left out.";
}

TComponentBase* CreateReadComponent(std::string_view headerLine, TGenFilter* owner, long long lineNumber) {
  if (!owner) return nullptr;
  const std::string_view typeText = TokenAt(headerLine, 1);
  // The id is read whole: "23.9e9x" is no capacitor (23).
  const std::optional<int> typeId = readFileInteger(typeText);
  if (!typeId) {
    owner->context().prompter().warning(UnreadableComponentTypeText(typeText, lineNumber), "Unknown component");
    return nullptr;
  }
  return CreateReadKind(*typeId, owner, lineNumber);
}

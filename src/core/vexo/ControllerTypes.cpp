/*
 * Turns a controller's model number and board version into a type code, and a type code into the
 * name to show. Names come from one of two tables, chosen by which lookup the caller uses, and
 * ComposeDisplayName can then work a cylinder variant into the name. The functions keep no state,
 * and out-of-range numbers get a fallback instead of an error.
 */
#include "core/vexo/ControllerTypes.h"

#include <array>

namespace vexo {

namespace {

// Type code by controller model, 0 to 8.
constexpr std::array<std::uint8_t, 9> kTypeByModel = {
    kTypeNotRecognised,   // 0
    kTypeVexo614,         // 1 (some boards are the 725 plus, see TypeOfModel)
    kTypeVexo614,         // 2
    kTypeVexo725Plus,     // 3
    kTypeVexo725Plus,     // 4
    kTypeVexo9,           // 5
    kTypeVexo725Premium,  // 6
    kTypeVexo725Premium,  // 7
    kTypeVexo9Eco,        // 8
};
constexpr int kEarly725FirstBoard = 9;
constexpr int kEarly725LastBoard = 12;

constexpr std::array<const char*, 8> kNamesUpToGen6 = {
    "???", "VEXO-614", "VEXO-725 plus", "VEXO-725 plus", "VEXO-9", "VEXO-9 eco", "VEXO-725 premium", "Unknown model",
};
constexpr const char* kOtherNameUpToGen6 = "Unknown model";

constexpr std::array<const char*, 8> kNamesFromGen7 = {
    "???", "VEXO-614", "VEXO-725 NDR4", "VEXO-725 NDR4", "VEXO-9 plus", "VEXO-9 eco", "VEXO-725 premium", "",
};
constexpr const char* kOtherNameFromGen7 = "???";

// The edition words a cylinder variant goes in front of, in the order they
// are looked for.
constexpr std::array<const char*, 3> kEditionWords = {" plus", " premium", " NDR4"};

std::string NameOf(const std::array<const char*, 8>& names, const char* other, int typeCode) {
  if (typeCode < 0 || typeCode >= static_cast<int>(names.size())) return other;
  return names[static_cast<std::size_t>(typeCode)];
}

}  // namespace

std::uint8_t TypeOfModel(std::int32_t controllerModel, std::int32_t boardVersion) {
  if (controllerModel < 0 || controllerModel >= static_cast<std::int32_t>(kTypeByModel.size())) {
    return kTypeNotRecognised;
  }
  // Model 1 alone depends on the board: versions 9 to 12, both included, override its table entry.
  if (controllerModel == 1 && boardVersion >= kEarly725FirstBoard && boardVersion <= kEarly725LastBoard) {
    return kTypeVexo725PlusEarly;
  }
  return kTypeByModel[static_cast<std::size_t>(controllerModel)];
}

std::string ModelNameUpToGen6(int typeCode) {
  return NameOf(kNamesUpToGen6, kOtherNameUpToGen6, typeCode);
}

std::string ModelNameFromGen7(int typeCode) {
  return NameOf(kNamesFromGen7, kOtherNameFromGen7, typeCode);
}

// With variant 6, "VEXO-725 plus" becomes "VEXO-725-6 plus". A name without an edition word, such
// as "VEXO-614" or "VEXO-9 eco", comes back unchanged even with extended features.
std::string ComposeDisplayName(std::string modelName, int cylinderVariant, bool extendedFeatures) {
  if (!extendedFeatures) return modelName;
  const std::string suffix = std::string("-").append(std::to_string(cylinderVariant));
  for (const char* word : kEditionWords) {
    const std::size_t at = modelName.rfind(word);
    if (at != std::string::npos) modelName.insert(at, suffix);
  }
  return modelName;
}

}  // namespace vexo

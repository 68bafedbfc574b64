#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// Controller type codes: the small number that stands for the kind of
// controller behind a model. The controller logic derives it from the
// bootloader's identification; the brand capability classes, the parameter
// availability rules and several screens decide by it.
namespace vexo {

inline constexpr std::uint8_t kTypeNotRecognised = 0;
inline constexpr std::uint8_t kTypeVexo614 = 1;
// VEXO-725 plus on the first boards of controller model 1.
inline constexpr std::uint8_t kTypeVexo725PlusEarly = 2;
inline constexpr std::uint8_t kTypeVexo725Plus = 3;
inline constexpr std::uint8_t kTypeVexo9 = 4;
inline constexpr std::uint8_t kTypeVexo9Eco = 5;
inline constexpr std::uint8_t kTypeVexo725Premium = 6;
// A controller seen only through its bootloader.
inline constexpr std::uint8_t kTypeBootloader = 7;

// The controller type of an identification: the controller model and the
// board version (the model's other fields do not count). Unknown models,
// model 0 and negative ones give kTypeNotRecognised.
std::uint8_t TypeOfModel(std::int32_t controllerModel, std::int32_t boardVersion);

// A set of type codes.
class TypeSet {
 public:
  constexpr TypeSet() = default;
  constexpr TypeSet(std::initializer_list<int> codes) {
    for (int code : codes) bits_ |= static_cast<std::uint16_t>(1u << code);
  }
  constexpr bool Contains(int code) const { return code >= 0 && code < 16 && ((bits_ >> code) & 1u) != 0; }

 private:
  std::uint16_t bits_ = 0;
};

// The model names of the type codes as the brand shows them: up to
// generation 6, and from generation 7 on (where the plus edition became the
// NDR4 edition and VEXO-9 the plus edition).
std::string ModelNameUpToGen6(int typeCode);
std::string ModelNameFromGen7(int typeCode);

// The display name: the model name with the controller's cylinder variant
// ("-4") put in front of its edition word (" plus", " premium", " NDR4") when
// the controller is of a type with extended features.
std::string ComposeDisplayName(std::string modelName, int cylinderVariant, bool extendedFeatures);

}  // namespace vexo

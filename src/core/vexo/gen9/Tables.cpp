#include "core/vexo/gen9/Tables.h"

namespace vexo::gen9 {

namespace {

constexpr int kParInjectorType = 112;

constexpr gen5::ListEntry kListEntries[] = {
    {kParInjectorType, 31, 31.0, "MED GREEN"},
    {kParInjectorType, 32, 32.0, "LOVATO KP"},
    {kParInjectorType, 33, 33.0, "DYMCO"},
    {kParInjectorType, 34, 34.0, "HANA 2000 BLACK"},
};

}  // namespace

std::span<const gen5::ListEntry> ListEntries() {
  return kListEntries;
}

}  // namespace vexo::gen9

/*
 * Keeps the extra injector-type rows as constant data and hands them out as a span, which stays
 * valid because the array has static storage.
 */
#include "core/vexo/gen9/Tables.h"

#include "core/vexo/gen2/LogicParams.h"

namespace vexo::gen9 {

namespace {

using vexo::logic2::kParInjectorType;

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

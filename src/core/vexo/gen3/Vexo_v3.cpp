/*
 * Turns a finished generation-2 model into a generation-3 one: the constructor overwrites the
 * model version and adds two entries to the injector-type parameter. The two factory overrides are
 * called later, by the inherited Initialize, so a still more derived model can replace them.
 */
#include "core/vexo/gen3/Vexo_v3.h"

#include "core/params/AVirtualVexoParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/StringParams.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen3/KontrolerVexo_v3.h"

namespace {

constexpr int kParModelVersion = 1;
constexpr int kParInjectorType = 112;

// The injector types generation 3 adds; their names are shown as they are.
struct InjectorEntry {
  std::uint8_t raw;
  double value;
  const char* text;
};
constexpr InjectorEntry kInjectorTypes[] = {
    {12, 12.0, "RAIL HORIZON 2 Ohm"},
    {13, 13.0, "RAIL HORIZON 2.8 Ohm"},
};

}  // namespace

TVexo_v3::TVexo_v3(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v2(std::move(port), languageFile) {
  // Parameters 1 and 112 must already exist when the base constructor returns.
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);
  auto type = GetParamAs<TVXPar_template1ByteCustomStringParam>(kParInjectorType);
  // The value links the two loops: raw code 12 stands for 12.0, and 12.0 is shown under its text.
  for (const InjectorEntry& entry : kInjectorTypes) type->AddCode(entry.raw, entry.value);
  for (const InjectorEntry& entry : kInjectorTypes) type->AddValueLiteral(entry.text, entry.value);
}

TVexo_v3::~TVexo_v3() = default;

TKontrolerVexo_v2* TVexo_v3::CreateKontroler() {
  return new TKontrolerVexo_v3();
}

TKontrolerMarkiVexo_v2* TVexo_v3::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v3();
}

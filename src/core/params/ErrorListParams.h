#pragma once

#include <string>
#include <vector>

#include "core/params/VirtualVexoParamWithString.h"
#include "core/params/VirtualVexoScalarParam.h"

// The controller's error area turned into a list: element 0 is the number of
// entries, elements 1 onward the error codes in the order of the bytes.
// Scanned from byte 0:
//
//   FF first      empty area                       scan ends
//   FF later      end of the records               entry 0, scan ends
//   01..0C        error with that code             the code
//   00 f x        extended record (three bytes)    100, then 101 + k for
//                                                  every bit k of f that is 0
//   0D..FE        not an error record              nothing
//
// The scan never reads past the area: it also ends at the last byte, and a
// flag byte beyond the end gives only the entry 100.
//
// The area is filled through PutReceivedByte by whoever reads it; the kind
// has no owner packet and sends nothing.
class TVXPar_templateListaBledow : public TVirtualVexoScalarParam {
 public:
  explicit TVXPar_templateListaBledow(int byteCount);

  // Element `index` of the list; 0.0 beyond it (no error is raised).
  double GetValue(unsigned index) const override;
  // The number of entries.
  double GetFirstValue() const override { return GetValue(0); }
  // Only (0, 0.0) does something: it empties the list and fills the area
  // with FF, locally, without an edit or a write.
  void SetValue(unsigned index, double value) override;
  void SetFirstValue(double value) override { SetValue(0, value); }
  std::string GetClassName() const override { return "TVXPar_templateListaBledow"; }
  // Rebuilds the list; it sets no change flag and fires no event.
  void DecodeRaw() override;
  void EncodeRaw() override {}

 private:
  std::vector<double> error_list_;
};

// The error list with a text for each code ("Par80_V1" ... "Par80_V108").
class TVXPar_templateListaBledowString : public TVirtualVexoParamWithString, public TVXPar_templateListaBledow {
 public:
  TVXPar_templateListaBledowString(int byteCount, TVirtVexoLangTranslator* translator)
      : TVirtualVexoParamWithString(translator), TVXPar_templateListaBledow(byteCount) {}
};

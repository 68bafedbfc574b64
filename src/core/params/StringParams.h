/*
 * Joins a scalar kind with a value-to-text table by inheriting from both. No class here overrides
 * anything: its constructor hands the owner packet to the scalar base and the translator to the
 * table base, and all behaviour comes from those two.
 */
#pragma once

#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/VirtualVexoParamWithString.h"

// The choice kinds with a value-to-text table: a scalar kind and the table,
// nothing more. Each reports its scalar kind's class name.

class TVXPar_template1ByteCustomStringParam : public TVirtualVexoParamWithString,
                                              public TVXPar_template1ByteCustomParam {
 public:
  TVXPar_template1ByteCustomStringParam(TVirtualVexoTransmissionPacket* ownerPacket,
                                        TVirtVexoLangTranslator* translator)
      : TVirtualVexoParamWithString(translator), TVXPar_template1ByteCustomParam(ownerPacket) {}
};

// The bit count goes to the scalar base as given; nothing is checked here.
class TVXPar_templateMultiBitStringParam : public TVirtualVexoParamWithString, public TVXPar_templateMultiBitParam {
 public:
  TVXPar_templateMultiBitStringParam(TVirtualVexoTransmissionPacket* ownerPacket, int bitCount,
                                     TVirtVexoLangTranslator* translator)
      : TVirtualVexoParamWithString(translator), TVXPar_templateMultiBitParam(ownerPacket, bitCount) {}
};

// The scalar base comes first here, unlike in the two classes above, so it is built before the
// table and destroyed after it.
class TVXPar_template1BitStringParam : public TVXPar_template1BitParam, public TVirtualVexoParamWithString {
 public:
  TVXPar_template1BitStringParam(TVirtualVexoTransmissionPacket* ownerPacket, bool inverted,
                                 TVirtVexoLangTranslator* translator)
      : TVXPar_template1BitParam(ownerPacket, inverted), TVirtualVexoParamWithString(translator) {}
};

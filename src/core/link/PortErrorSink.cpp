/*
 * Writes each driver error as its own line to standard error and flushes it.
 */
#include "core/link/PortErrorSink.h"

#include <cstdio>

namespace vexo {

void StderrPortErrorSink::PostDriverError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
}

}  // namespace vexo

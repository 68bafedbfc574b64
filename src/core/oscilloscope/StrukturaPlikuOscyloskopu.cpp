/*
 * Keeps the process-wide program version for recording headers, and the base Open, which only
 * marks a structure as opened.
 */
#include "core/oscilloscope/StrukturaPlikuOscyloskopu.h"

namespace {

int g_program_major_version = 0;

}  // namespace

void TStrukturaPlikuOscyloskopu::Open(std::string) {
  if (!opened) opened = true;
}

namespace vexo {

void SetRecordingProgramVersion(int major) {
  g_program_major_version = major;
}

int GetRecordingProgramVersion() {
  return g_program_major_version;
}

}  // namespace vexo

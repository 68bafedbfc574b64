/*
 * Works out a 32-bit number for this PC by trying sources in turn, where 0 from one source means
 * the next is asked. A replacement set through the atomic pointer is asked instead, on each call
 * and with nothing cached; it is not owned here, so it must outlive its use.
 */
#include "platform/system/PcIdentifier.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cctype>
#include <fstream>

namespace platform {

namespace {

const SystemPcIdentifier kSystemIdentifier;
std::atomic<const IPcIdentifier*> g_identifier{nullptr};

constexpr std::size_t kMachineIdDigits = 32;

std::uint32_t FromMachineIdFile(const char* path) {
  std::ifstream in(path);
  std::string text;
  if (!in || !std::getline(in, text)) return 0;
  return PcIdentifierFromMachineId(text);
}

std::uint32_t FromRootFilesystem() {
  struct statvfs info {};
  if (::statvfs("/", &info) != 0) return 0;
  const unsigned long long fsid = info.f_fsid;
  // Folds the high half into the low one so both count: 0x0000000100000003 gives 2.
  return static_cast<std::uint32_t>(fsid ^ (fsid >> 32));
}

}  // namespace

std::uint32_t PcIdentifierFromMachineId(const std::string& machine_id) {
  if (machine_id.size() < kMachineIdDigits) return 0;
  for (std::size_t i = 0; i < kMachineIdDigits; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(machine_id[i]))) return 0;
  }
  // Eight hex digits fit 32 bits exactly, and the check above keeps stoul from throwing.
  return static_cast<std::uint32_t>(std::stoul(machine_id.substr(0, 8), nullptr, 16));
}

std::uint32_t SystemPcIdentifier::Get() const {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    if (const std::uint32_t id = FromMachineIdFile(path)) return id;
  }
  return FromRootFilesystem();
}

void SetPcIdentifier(const IPcIdentifier* identifier) { g_identifier.store(identifier); }

std::uint32_t GetPcIdentifier() {
  const IPcIdentifier* identifier = g_identifier.load();
  return (identifier ? *identifier : static_cast<const IPcIdentifier&>(kSystemIdentifier)).Get();
}

}  // namespace platform

/*
 * Checks how a machine-id text becomes a 32-bit number, and that an injected identifier stands in
 * for the system's until it is withdrawn.
 */
#include "platform/system/PcIdentifier.h"

#include <gtest/gtest.h>

namespace {

struct FixedIdentifier : platform::IPcIdentifier {
  std::uint32_t Get() const override { return 0xCAFEF00D; }
};

TEST(PcIdentifierTest, MachineIdTextGivesItsFirstEightHexDigits) {
  struct Case {
    const char* text;
    std::uint32_t id;
  } cases[] = {
      {"0123456789abcdef0123456789abcdef", 0x01234567},
      {"FEDCBA98765432100123456789ABCDEF\n", 0xFEDCBA98},
      {"0123456789abcdef", 0},                  // too short
      {"0123456789abcdef0123456789abcdeg", 0},  // not hex
      {"", 0},
  };
  // The first digit is the most significant, either letter case and a trailing newline are
  // accepted, and 0 marks refused text.
  for (const Case& c : cases) EXPECT_EQ(platform::PcIdentifierFromMachineId(c.text), c.id) << c.text;
}

TEST(PcIdentifierTest, SystemIdentifierIsStable) {
  platform::SystemPcIdentifier system;
  EXPECT_EQ(system.Get(), system.Get());
}

TEST(PcIdentifierTest, InjectedIdentifierReplacesTheSystemOne) {
  FixedIdentifier fixed;
  platform::SetPcIdentifier(&fixed);
  EXPECT_EQ(platform::GetPcIdentifier(), 0xCAFEF00Du);
  // Null brings the system identifier back before the local one goes out of scope.
  platform::SetPcIdentifier(nullptr);
  EXPECT_EQ(platform::GetPcIdentifier(), platform::SystemPcIdentifier().Get());
}

}  // namespace

// Whole-file replacement on a drive the test mounts itself, read back from
// the drive past the system's memory.
#include "core/foundation/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/foundation/SerializacjaDanych.h"
#include "support/MountedVolume.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WholeFile, AReplacedFileIsOnTheDriveUnderItsNameWhenTheWriteReturns) {
  // A power cut right after "saved" must not bring the old file back.
  const auto volume = testing_support::MountedVolume::Ext2(2 * 1024 * 1024);
  if (!volume->why_not.empty()) GTEST_SKIP() << volume->why_not;
  const std::string path = (volume->Root() / "car.ust").string();
  const Bytes old_content{'o', 'l', 'd'};
  vexo::WriteWholeFile(path, old_content.data(), old_content.size());
  EXPECT_EQ(volume->ReadFromDrive("car.ust"), old_content);

  const Bytes new_content{'n', 'e', 'w', ' ', 's', 'e', 't', 't', 'i', 'n', 'g', 's'};
  vexo::WriteWholeFile(path, new_content.data(), new_content.size());
  EXPECT_EQ(volume->ReadFromDrive("car.ust"), new_content);

  // A settings file saved through its stream goes the same way.
  TSerializacjaDanych settings;
  settings.WriteInt(0x01020304);
  ASSERT_TRUE(settings.SaveToFile(path));
  EXPECT_EQ(volume->ReadFromDrive("car.ust"), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

}  // namespace

#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// The source tree (for checked-in fixtures and the language files) and a
// per-build folder for files the tests produce (pictures): the ones the
// build tree was configured with, so a test program run by hand finds them
// as under CTest. VEXO_SOURCE_DIR and VEXO_TEST_OUTPUT name others.
std::filesystem::path SourceDir();
std::filesystem::path OutputDir();
// The top of the build tree the tests were built in, where the program is
// built with its data folders beside it.
std::filesystem::path BuildDir();

// A fresh, empty temporary folder removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

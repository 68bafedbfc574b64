#include "support/TestPaths.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testing_support {

std::filesystem::path SourceDir() {
  const char* dir = std::getenv("VEXO_SOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::filesystem::path OutputDir() {
  const char* dir = std::getenv("VEXO_TEST_OUTPUT");
  std::filesystem::path path = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "vexo-test-output";
  std::filesystem::create_directories(path);
  return path;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support

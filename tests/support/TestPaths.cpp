/*
 * Finds the folders the tests read from and write to, and makes temporary ones that go away with
 * their object.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testing_support {

namespace {

// A folder named by the environment, else the one the build gave.
std::filesystem::path FromEnvironmentOr(const char* variable, const char* built_in) {
  const char* dir = std::getenv(variable);
  // A variable that is set but empty counts as unset.
  return std::filesystem::path(dir && *dir ? dir : built_in);
}

}  // namespace

std::filesystem::path SourceDir() {
  return FromEnvironmentOr("VEXO_SOURCE_DIR", VEXO_TEST_SOURCE_DIR);
}

std::filesystem::path OutputDir() {
  std::filesystem::path path = FromEnvironmentOr("VEXO_TEST_OUTPUT", VEXO_TEST_OUTPUT_DIR);
  // An existing folder is no error here, so each call may repeat this.
  std::filesystem::create_directories(path);
  return path;
}

std::filesystem::path BuildDir() {
  return std::filesystem::path(VEXO_TEST_BUILD_DIR);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vexo-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` then holds the real path.
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot create a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support

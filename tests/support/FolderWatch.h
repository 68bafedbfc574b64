#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Watches a folder through the system's file notifications and counts how
// often a file came to stand under a name: made there, or renamed onto it
// (as a replacement puts its new file in place). The system queues each
// notice as the call happens, so a count taken after the program's call
// returned holds everything that call did. `why_not` says why the folder
// could not be watched, for the test to skip with.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  std::string why_not;

  // How often a file came to stand under `name` since the watch began or
  // since the last call; notices for other names are dropped.
  int TimesPutInPlace(const std::string& name);

 private:
  int fd_ = -1;
};

}  // namespace testing_support

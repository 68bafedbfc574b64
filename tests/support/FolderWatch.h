#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

// Watches a folder through the system's file notifications and counts how
// often a file came to stand under a name (made there, or renamed onto it,
// as a replacement puts its new file in place), and how often the file of a
// name was opened. The system queues each notice as the call happens, so a
// count taken after the program's call returned holds everything that call
// did; opens of one file that overlap (a second before the first is closed)
// may count as one. `why_not` says why the folder could not be watched, for
// the test to skip with.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  std::string why_not;

  // How often a file came to stand under `name`, or the file of `name` was
  // opened, since the watch began or since the last count; every notice
  // before the count is dropped with it, whatever it tells.
  int TimesPutInPlace(const std::string& name);
  int TimesOpened(const std::string& name);

 private:
  // How many of the queued notices for `name` tell of one of the `events`.
  int Count(const std::string& name, std::uint32_t events);

  int fd_ = -1;
};

}  // namespace testing_support

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct inotify_event;

namespace testing_support {

// Watches a folder through the system's file notifications and counts how
// often a file came to stand under a name (made there, or renamed onto it,
// as a replacement puts its new file in place), how often the file of a
// name was opened, and how often the folder itself was opened to be read,
// as a listing opens it. The system queues each notice as the call happens,
// so a count taken after the program's call returned holds everything that
// call did; opens of one file that overlap (a second before the first is
// closed) may count as one. A descriptor that only names a file or folder
// (as a walk beneath a folder takes one) is no opening. `why_not` says why
// the folder could not be watched, for the test to skip with.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  std::string why_not;

  // How often since the watch began or since the last count a file came to
  // stand under `name`, the file of `name` was opened, or the folder itself
  // was opened to be read. Every notice queued before a count is dropped
  // with it, whatever it tells.
  int TimesPutInPlace(const std::string& name);
  int TimesOpened(const std::string& name);
  int TimesFolderOpened();

 private:
  // How many of the queued notices pass `counts`; drops all of them.
  int Count(const std::function<bool(const inotify_event&)>& counts);

  int fd_ = -1;
};

}  // namespace testing_support

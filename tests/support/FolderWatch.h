#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testing_support {

// Watches a folder through the system's file notifications and counts, for
// each name, how often a file came to stand under it (made there, or
// renamed onto it, as a replacement puts its new file in place) and how
// often a file of that name was opened; and how often the folder itself was
// opened to be read, as a listing opens it. A descriptor that only names a
// file or folder (as a walk beneath a folder takes one) is no opening. The
// system queues each notice as the call happens, so a count taken after the
// program's call returned holds everything that call did. `why_not` says
// why the folder could not be watched, for the test to skip with.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  std::string why_not;

  // How often a file came to stand under `name` since the watch began or
  // since the last call for that name.
  int TimesPutInPlace(const std::string& name);
  // How often a file of that name was opened (for reading or writing) and
  // closed again, since the watch began or since the last call for that
  // name.
  int TimesOpened(const std::string& name);
  // How often the folder itself was opened since the watch began or since
  // the last call.
  int TimesFolderOpened();

 private:
  struct Counts {
    int put_in_place = 0;
    int opened = 0;
  };
  // Takes every queued notice into the counts.
  void Drain();

  int fd_ = -1;
  std::map<std::string, Counts> counts_;
  int folder_opened_ = 0;
};

}  // namespace testing_support

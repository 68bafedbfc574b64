#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

struct inotify_event;

namespace testing_support {

// Watches a folder through the system's file notifications. The system
// queues each notice as the call happens, so a count taken after the
// program's call returned holds everything that call did. `why_not` says
// why the folder could not be watched, for the test to skip with.
class FolderWatch {
 public:
  // What is watched for.
  enum class Watch {
    // A file coming to stand under a name: made there, or renamed onto it
    // (as a replacement puts its new file in place).
    kPutInPlace,
    // The folder itself opened to be read, as a listing opens it. A
    // descriptor that only names the folder (as the walk to a file beneath
    // it takes one) is no such opening, nor is a file opened in it.
    kOpened,
  };

  explicit FolderWatch(const std::filesystem::path& folder, Watch watch = Watch::kPutInPlace);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  std::string why_not;

  // How often a file came to stand under `name` since the watch began or
  // since the last count; notices for other names are dropped.
  int TimesPutInPlace(const std::string& name);
  // How often the folder was opened to be read since the watch began or
  // since the last count.
  int TimesOpened();

 private:
  // Takes every notice queued so far.
  void Drain(const std::function<void(const inotify_event&)>& take);

  int fd_ = -1;
};

}  // namespace testing_support

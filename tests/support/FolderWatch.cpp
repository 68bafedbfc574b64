#include "support/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace testing_support {

// The system merges a notice into the one queued before it when both are
// alike: two opens of one file in a row would count once. The closes are
// watched only to stand between them.
FolderWatch::FolderWatch(const std::filesystem::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0) {
    why_not = std::string("no file notifications: ") + std::strerror(errno);
  } else if (::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_OPEN | IN_CLOSE) < 0) {
    why_not = "cannot watch " + folder.string() + ": " + std::strerror(errno);
  }
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::Drain() {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN: nothing more is queued.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) {
        Counts& counts = counts_[event->name];
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) ++counts.put_in_place;
        if (event->mask & IN_OPEN) ++counts.opened;
      } else if (event->mask & IN_OPEN) {
        // A notice without a name is the folder's own.
        ++folder_opened_;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

int FolderWatch::TimesPutInPlace(const std::string& name) {
  Drain();
  return std::exchange(counts_[name].put_in_place, 0);
}

int FolderWatch::TimesOpened(const std::string& name) {
  Drain();
  return std::exchange(counts_[name].opened, 0);
}

int FolderWatch::TimesFolderOpened() {
  Drain();
  return std::exchange(folder_opened_, 0);
}

}  // namespace testing_support

#include "support/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

// The closes are watched too: the system merges a notice into the one before
// it when the two are alike and that one is still unread, so that opens one
// after the other would count as one without the closes between them.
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

int FolderWatch::TimesPutInPlace(const std::string& name) {
  return Count([&](const inotify_event& event) {
    return (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0 && event.len > 0 && name == event.name;
  });
}

int FolderWatch::TimesOpened(const std::string& name) {
  return Count([&](const inotify_event& event) {
    return (event.mask & IN_OPEN) != 0 && event.len > 0 && name == event.name;
  });
}

int FolderWatch::TimesFolderOpened() {
  // A notice without a name is about the folder itself.
  return Count([](const inotify_event& event) { return (event.mask & IN_OPEN) != 0 && event.len == 0; });
}

int FolderWatch::Count(const std::function<bool(const inotify_event&)>& counts) {
  int times = 0;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN: nothing more is queued.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (counts(*event)) ++times;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return times;
}

}  // namespace testing_support

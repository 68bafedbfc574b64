#include "support/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

FolderWatch::FolderWatch(const std::filesystem::path& folder, Watch watch)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  // Closes are watched beside openings only so that two openings in a row
  // never arrive as one: the system merges a notice into the last one
  // queued when they are alike.
  const std::uint32_t mask = watch == Watch::kPutInPlace ? IN_CREATE | IN_MOVED_TO : IN_OPEN | IN_CLOSE_NOWRITE;
  if (fd_ < 0) {
    why_not = std::string("no file notifications: ") + std::strerror(errno);
  } else if (::inotify_add_watch(fd_, folder.c_str(), mask) < 0) {
    why_not = "cannot watch " + folder.string() + ": " + std::strerror(errno);
  }
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::Drain(const std::function<void(const inotify_event&)>& take) {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN: nothing more is queued.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      take(*event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

int FolderWatch::TimesPutInPlace(const std::string& name) {
  int times = 0;
  Drain([&](const inotify_event& event) {
    if (event.len > 0 && name == event.name) ++times;
  });
  return times;
}

int FolderWatch::TimesOpened() {
  int times = 0;
  Drain([&](const inotify_event& event) {
    // A notice without a name is about the folder itself.
    if (event.len == 0 && (event.mask & IN_OPEN) != 0) ++times;
  });
  return times;
}

}  // namespace testing_support

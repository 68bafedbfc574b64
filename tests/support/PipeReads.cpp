#include "support/PipeReads.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testing_support {

namespace {

// Far beyond what a refused open takes on the slowest build: it only keeps
// a read that waits from stopping the suite.
constexpr std::chrono::seconds kWaitedBound{30};

}  // namespace

bool ReturnsWithoutAWriter(const std::filesystem::path& path, const std::function<void()>& read) {
  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
  bool rescued = false;
  std::thread rescuer([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (changed.wait_for(lock, kWaitedBound, [&] { return returned; })) return;
    // A pipe opened for reading and writing never waits, and counts as a
    // writer for every open of it meanwhile.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    rescued = true;
    changed.wait(lock, [&] { return returned; });
    if (fd >= 0) ::close(fd);
  });
  const auto finish = [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      returned = true;
    }
    changed.notify_all();
    rescuer.join();
  };
  try {
    read();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return !rescued;
}

}  // namespace testing_support

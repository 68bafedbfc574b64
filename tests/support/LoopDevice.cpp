/*
 * Attaches an image file to a loop device in steps: ask for a free number, find or make its node,
 * bind the image, set the block size, open the reading descriptor. The first step that fails fills
 * `why_not` and ends the constructor, while the descriptors already stored stay for the destructor
 * to release.
 */
#include "support/LoopDevice.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

namespace fs = std::filesystem;

LoopDevice::LoopDevice(const std::string& image, unsigned block_bytes, const fs::path& node_folder) {
  const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) {
    why_not = std::string("/dev/loop-control: ") + std::strerror(errno);
    return;
  }
  image_ = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
  // Another process may take the free device first: ask again.
  for (int attempt = 0; attempt < 5 && loop_ < 0 && why_not.empty(); ++attempt) {
    // The number is only reported, not reserved, so another process can still bind that device
    // before LOOP_SET_FD below.
    const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0) {
      why_not = std::string("no free loop device: ") + std::strerror(errno);
      break;
    }
    device_ = "/dev/loop" + std::to_string(number);
    if (!fs::exists(device_)) {
      // A /dev without the node (a container): make one of our own.
      device_ = (node_folder / ("loop" + std::to_string(number))).string();
      // Block major 7 is the loop driver and the minor is the device number, so loop3 is node 7:3.
      if (::mknod(device_.c_str(), S_IFBLK | 0600, makedev(7, static_cast<unsigned>(number))) != 0) {
        why_not = std::string("cannot make a loop device node: ") + std::strerror(errno);
        break;
      }
    }
    const int fd = ::open(device_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      why_not = device_ + ": " + std::strerror(errno);
      break;
    }
    if (::ioctl(fd, LOOP_SET_FD, image_) == 0) {
      loop_ = fd;
    } else {
      // Saved first, since close may change errno. EBUSY leaves `why_not` empty, which lets the
      // loop try another number.
      const int error = errno;
      ::close(fd);
      if (error != EBUSY) why_not = std::string("cannot attach the image: ") + std::strerror(error);
    }
  }
  ::close(control);
  if (loop_ < 0) {
    if (why_not.empty()) why_not = "every free loop device was taken by another process";
    return;
  }
  // A loop device starts with 512-byte logical blocks, so that size needs no call.
  if (block_bytes != 512 && ::ioctl(loop_, LOOP_SET_BLOCK_SIZE, static_cast<unsigned long>(block_bytes)) != 0) {
    why_not = "cannot set a logical block size of " + std::to_string(block_bytes) + ": " + std::strerror(errno);
    return;
  }
  held_ = ::open(device_.c_str(), O_RDONLY | O_CLOEXEC);
  if (held_ < 0) why_not = device_ + ": " + std::strerror(errno);
}

LoopDevice::~LoopDevice() {
  // Closed before LOOP_CLR_FD, because a device still open elsewhere is not detached at once.
  if (held_ >= 0) ::close(held_);
  if (loop_ >= 0) {
    ::ioctl(loop_, LOOP_CLR_FD, 0);
    ::close(loop_);
  }
  if (image_ >= 0) ::close(image_);
}

std::vector<std::uint8_t> LoopDevice::ReadHeld(std::uint64_t offset, std::size_t length) const {
  std::vector<std::uint8_t> bytes(length);
  const ssize_t n = ::pread(held_, bytes.data(), length, static_cast<off_t>(offset));
  // A short read shrinks the result, and a failed one empties it.
  bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return bytes;
}

}  // namespace testing_support

/*
 * Gives a test a file system of its own, mounted on a folder inside a temporary one: ext2 on an
 * image file behind a LoopDevice, or a tmpfs held in memory. Both factories return an object even
 * on failure, with `why_not` filled, so it is to be checked before the volume is used. FillUp
 * works through the mount, while ReadFromDrive and ListFromDrive go round it and have debugfs
 * parse the image, so they see what has reached the image rather than what the mounted file system
 * still holds in memory.
 */
#include "support/MountedVolume.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// A system tool by its name: on the search path, or in the administrator's
// folders a user's search path may lack. Empty when it is nowhere.
std::string FindSystemTool(const std::string& name) {
  std::string folders = "/usr/sbin:/sbin";
  if (const char* path = std::getenv("PATH")) folders = std::string(path) + ":" + folders;
  std::string::size_type start = 0;
  while (start <= folders.size()) {
    // The last folder has no colon after it, so npos is cut to the text's length. `start` then
    // lands one past the end and the loop stops.
    const std::string::size_type end = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

}  // namespace

MountedVolume::MountedVolume() : root_(dir_.path() / "volume") {
  fs::create_directories(root_);
}

MountedVolume::~MountedVolume() {
  // A plain unmount fails while something on the volume is still in use; MNT_DETACH then takes it
  // out of the folder tree at once. The loop device goes last because the ext2 mount sits on it.
  if (mounted_ && ::umount2(root_.c_str(), 0) != 0) ::umount2(root_.c_str(), MNT_DETACH);
  loop_.reset();
}

std::unique_ptr<MountedVolume> MountedVolume::Ext2(std::uint64_t bytes) {
  std::unique_ptr<MountedVolume> volume(new MountedVolume());
  if (::geteuid() != 0) {
    volume->why_not = "mounting a file system needs root";
    return volume;
  }
  const std::string mkfs = FindSystemTool("mkfs.ext2");
  // debugfs is not needed to mount, but the two drive readers run it later and can only answer
  // with an empty result, so its absence is reported here.
  if (mkfs.empty() || FindSystemTool("debugfs").empty()) {
    volume->why_not = "mkfs.ext2 and debugfs (e2fsprogs) are not installed";
    return volume;
  }
  volume->image_ = (volume->dir_.path() / "drive.img").string();
  { std::ofstream image(volume->image_, std::ios::binary); }
  std::error_code error;
  fs::resize_file(volume->image_, bytes, error);
  // No size is passed, so mkfs fills the image's length as set by resize_file; -F lets it work on
  // a regular file instead of a block device.
  const std::string command = mkfs + " -q -F -b 1024 '" + volume->image_ + "' >/dev/null 2>&1";
  if (error || std::system(command.c_str()) != 0) {
    volume->why_not = "mkfs.ext2 could not make the file system";
    return volume;
  }
  volume->loop_ = std::make_unique<LoopDevice>(volume->image_, 512, volume->dir_.path());
  if (!volume->loop_->why_not.empty()) {
    volume->why_not = "loop devices cannot be attached here: " + volume->loop_->why_not;
    return volume;
  }
  if (::mount(volume->loop_->Device().c_str(), volume->root_.c_str(), "ext2", 0, nullptr) != 0) {
    volume->why_not = std::string("cannot mount ext2: ") + std::strerror(errno);
    return volume;
  }
  // Set only once the mount has succeeded, so the destructor never unmounts a folder that was not
  // mounted.
  volume->mounted_ = true;
  return volume;
}

std::unique_ptr<MountedVolume> MountedVolume::Tmpfs(std::uint64_t bytes) {
  std::unique_ptr<MountedVolume> volume(new MountedVolume());
  // `image_` stays empty for a tmpfs, which makes both drive readers return nothing.
  const std::string options = "size=" + std::to_string(bytes);
  if (::mount("tmpfs", volume->root_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    volume->why_not = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return volume;
  }
  volume->mounted_ = true;
  return volume;
}

bool MountedVolume::FillUp() const {
  const int fd = ::open((root_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Whole blocks first, then single bytes for what is left of the last one.
  const std::vector<char> block(4096, 'F');
  bool full = false;
  // A 4096-byte write can be refused while a smaller one still fits, hence the second pass. Each
  // pass overwrites `full`, so the single-byte pass decides the result: true only when it ended
  // with ENOSPC.
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t written = ::write(fd, block.data(), size);
      if (written > 0) continue;
      if (written < 0 && errno == EINTR) continue;
      full = written < 0 && errno == ENOSPC;
      break;
    }
  }
  ::close(fd);
  return full;
}

std::vector<std::uint8_t> MountedVolume::ReadFromDrive(const std::string& name) const {
  std::vector<std::uint8_t> bytes;
  if (image_.empty()) return bytes;
  // The path is taken from the root of the ext2 file system, not from the mount folder. Error
  // output is dropped, so a name debugfs cannot find gives empty bytes.
  const std::string command = FindSystemTool("debugfs") + " -R 'cat /" + name + "' '" + image_ + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return bytes;
  char chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  ::pclose(pipe);
  return bytes;
}

std::vector<std::string> MountedVolume::ListFromDrive(const std::string& folder) const {
  std::vector<std::string> names;
  if (image_.empty()) return names;
  // "-p": one "/inode/mode/uid/gid/name/size/" line an entry; removed ones
  // are not listed.
  const std::string command =
      FindSystemTool("debugfs") + " -R 'ls -p /" + folder + "' '" + image_ + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::vector<std::string> fields;
    std::string field;
    // Each slash ends a field, and the leading one makes field 0 empty: "/12/100644/0/0/a.txt/5/"
    // gives "", "12", "100644", "0", "0", "a.txt", "5", so the name is field 5. Lines with fewer
    // than six fields are skipped.
    for (const char* c = line; *c != '\0' && *c != '\n'; ++c) {
      if (*c == '/') {
        fields.push_back(field);
        field.clear();
      } else {
        field.push_back(*c);
      }
    }
    if (fields.size() >= 6 && fields[5] != "." && fields[5] != "..") names.push_back(fields[5]);
  }
  ::pclose(pipe);
  return names;
}

}  // namespace testing_support

#pragma once

#include <memory>
#include <string>

class QLockFile;

namespace vexo {

// The guard that keeps a second copy of the program from running.
class ISingleInstance {
 public:
  virtual ~ISingleInstance() = default;
  // Takes the guard named `name` for the life of this object. False when
  // another process holds it, and on any failure to take it (the program
  // then counts as already running).
  virtual bool Acquire(const std::string& name) = 0;
};

// The guard as a lock file named after `name` in the user's runtime folder
// (the temporary folder when there is none). A lock left behind by a process
// that no longer runs is taken over; a lock held by a running process is
// never counted stale, however old.
class LockFileSingleInstance final : public ISingleInstance {
 public:
  // `folder` empty: the runtime folder.
  explicit LockFileSingleInstance(std::string folder = {});
  ~LockFileSingleInstance() override;

  bool Acquire(const std::string& name) override;
  // The lock file's path once Acquire has run.
  const std::string& GetLockPath() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace vexo

#pragma once

#include <functional>
#include <optional>
#include <string>

class TSerializacjaDanych;

namespace vexo {

// Two of the files in the settings folder that carry a controller update's
// restore, beside the settings backup, across a restart of the program:
// the identity backup, which names the controller the backups were made of,
// and the record that an upload completed into it, with what its restore
// brings besides the settings. Both are written the same way: whole, or
// not at all with the installer told why. GUI thread only.
class UpdateRestoreFiles {
 public:
  // When the backups were made, and of which controller.
  struct Identity {
    double time = 0;
    std::string serial;
  };
  // What a completed upload's restore brings besides the settings: the
  // lambda-probe fix, and the notice after the factory settings of an update
  // that went from a firmware major below 8 to 8 or more.
  struct CompletedUpload {
    int controller_major = 0;
    int package_major = 0;
    bool lambda_fix = false;
    bool operator==(const CompletedUpload&) const = default;
  };
  enum class RecordState { kNone, kWhole, kNotWhole };
  struct Record {
    RecordState state = RecordState::kNone;
    // Meaningful only for a whole record.
    CompletedUpload upload;
  };

  UpdateRestoreFiles(std::string identity_path, std::string record_path);

  const std::string& GetIdentityPath() const { return identity_path_; }
  const std::string& GetRecordPath() const { return record_path_; }

  // The identity backup whole on disk; false, the installer told, when not.
  bool WriteIdentity(const Identity& identity) const;
  // None when the identity backup is missing or shorter than its two values.
  std::optional<Identity> ReadIdentity() const;

  // The record whole on disk; false, the installer told, when not.
  bool WriteRecord(const CompletedUpload& upload) const;
  Record ReadRecord() const;
  // False when the record is still on disk.
  bool RemoveRecord() const;

 private:
  // `fill`'s stream whole in the file at `path`. A failure the write throws
  // is shown with the system's reason; a file that may not be written is
  // told as any file that could not be saved.
  static bool WriteWhole(const std::string& path, const std::function<void(TSerializacjaDanych&)>& fill);

  std::string identity_path_;
  std::string record_path_;
};

}  // namespace vexo

/*
 * Keeps two small files on disk: one names a controller by its serial number and a time, the other
 * records an upload with the versions and flag its restore needs. Both are saved through one
 * helper that fills a stream first, and are read back field by field in the order written, so a
 * writer and its reader must change together.
 */
#include "ui/firmware/UpdateRestoreFiles.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "platform/volume/RawVolume.h"
#include "ui/vcl/Application.h"

namespace vexo {

namespace {

constexpr const char* kKeyFileNotSaved = "804";

}  // namespace

UpdateRestoreFiles::UpdateRestoreFiles(std::string identity_path, std::string record_path)
    : identity_path_(std::move(identity_path)), record_path_(std::move(record_path)) {}

bool UpdateRestoreFiles::WriteWhole(const std::string& path, const std::function<void(TSerializacjaDanych&)>& fill) {
  bool saved = false;
  const bool ran = vcl::RunFileOperation([&] {
    TSerializacjaDanych stream;
    fill(stream);
    saved = stream.SaveToFile(path);
  });
  // A box appears only when the operation ran and the save itself returned false; with `ran`
  // false, none is shown here.
  if (ran && !saved && DialogBox) {
    DialogBox->Show(TDialogBox::kError, TranslateKey(kKeyFileNotSaved), message_box::kOk);
  }
  return saved;
}

bool UpdateRestoreFiles::WriteIdentity(const Identity& identity) const {
  return WriteWhole(identity_path_, [&](TSerializacjaDanych& stream) {
    stream.WriteDouble(identity.time);
    stream.WriteString(identity.serial);
  });
}

std::optional<UpdateRestoreFiles::Identity> UpdateRestoreFiles::ReadIdentity() const {
  try {
    TSerializacjaDanych stream;
    // A file that does not load and one cut short both end as no identity, so the caller cannot
    // tell them apart.
    if (!stream.LoadFromFile(identity_path_)) return std::nullopt;
    Identity identity;
    identity.time = stream.ReadDouble();
    identity.serial = stream.ReadString();
    return identity;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool UpdateRestoreFiles::WriteRecord(const CompletedUpload& upload) const {
  return WriteWhole(record_path_, [&](TSerializacjaDanych& stream) {
    stream.WriteDouble(vexo::Now());
    stream.WriteInt(upload.controller_major);
    stream.WriteInt(upload.package_major);
    stream.WriteByte(upload.lambda_fix ? 1 : 0);
  });
}

UpdateRestoreFiles::Record UpdateRestoreFiles::ReadRecord() const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(record_path_, error)) return {};
  Record record;
  record.state = RecordState::kNotWhole;
  try {
    TSerializacjaDanych stream;
    if (!stream.LoadFromFile(record_path_)) return record;
    // The time is not used, but it was written first and must be read to reach the fields after
    // it.
    stream.ReadDouble();
    record.upload.controller_major = stream.ReadInt();
    record.upload.package_major = stream.ReadInt();
    record.upload.lambda_fix = stream.ReadByte() != 0;
    // Set only after the last read, so a throw at any field leaves kNotWhole.
    record.state = RecordState::kWhole;
  } catch (const std::exception&) {
    // Cut short: what was read is not taken.
    record.upload = {};
  }
  return record;
}

bool UpdateRestoreFiles::RemoveRecord() const {
  // A folder that could not be flushed afterwards still lost the record.
  platform::RemoveFilesSynced({record_path_});
  std::error_code error;
  // The link itself is examined, so a dangling one still counts as present, and a status that
  // cannot be read gives false.
  return std::filesystem::symlink_status(record_path_, error).type() == std::filesystem::file_type::not_found;
}

}  // namespace vexo

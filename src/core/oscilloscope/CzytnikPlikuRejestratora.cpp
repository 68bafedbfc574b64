#include "core/oscilloscope/CzytnikPlikuRejestratora.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/oscilloscope/SerializacjaDanychNaPliku.h"

namespace {

namespace osc = vexo::oscilloscope;

constexpr const char* kKeyRecorderFile = "580";
constexpr const char* kKeyUnsupported = "581";
constexpr const char* kKeyOldFormat = "582";
constexpr std::int64_t kMinFileBytes = 5;

void ShowWarning(const char* key, const std::function<std::string()>& argument) {
  if (!DialogBox) return;
  DialogBox->AddTextArgument("%s", argument ? argument() : std::string());
  DialogBox->Show(TDialogBox::kWarning, TranslateKey(key), vexo::message_box::kOk);
}

}  // namespace

TCzytnikPlikuRejestratora::TCzytnikPlikuRejestratora(osc::RecorderFileServices services)
    : services_(std::move(services)) {}

TCzytnikPlikuRejestratora::~TCzytnikPlikuRejestratora() = default;

bool TCzytnikPlikuRejestratora::Open(std::string fileName) {
  if (file_) file_->Close();
  file_ = std::make_shared<TSerializacjaDanychNaPliku>();
  bool recognised = false;
  bool built = false;
  try {
    std::error_code error;
    if (std::filesystem::exists(fileName, error) && file_->LoadFromFile(fileName) &&
        file_->GetSize() >= kMinFileBytes) {
      file_->SetPosition(0);
      recognised = ReadHeader(fileName, file_);
      built = structure_ != nullptr;
    }
  } catch (const std::exception& failure) {
    // A recorder file that ends inside its header: nothing of it can be
    // shown, and what it is has been told.
    structure_.reset();
    recognised = true;
    ShowExceptionBox(failure.what());
  }
  // Only a structure reads the file on; every other open lets it go at
  // once, so that the drive it lies on can be unmounted.
  if (!built) file_->Close();
  return recognised;
}

void TCzytnikPlikuRejestratora::Close() {
  if (file_) file_->Close();
}

bool TCzytnikPlikuRejestratora::ReadHeader(std::string fileName, std::shared_ptr<TSerializacjaDanychNaPliku> file) {
  structure_.reset();
  // Too short for the recorder's text: no recorder file, and nothing to say
  // here; the ".osc" readers tell what it is.
  if (file->GetRemaining() < static_cast<std::uint32_t>(osc::kRecorderFileTextBytes)) return false;
  char text[osc::kRecorderFileTextBytes];
  file->ReadBuffer(text, osc::kRecorderFileTextBytes);
  if (std::memcmp(text, osc::kRecorderFileText, osc::kRecorderFileTextBytes) != 0) return false;
  const unsigned major = file->ReadByte();
  const unsigned minor = file->ReadByte();
  if (major == 1 && minor == 0) {
    structure_ = std::make_unique<TStrukturaPlikuRejestratora_v1_0>(services_);
  } else if (major == 0) {
    ShowWarning(kKeyOldFormat, services_.controllerName);
    return true;
  } else {
    ShowWarning(kKeyUnsupported, services_.programVersionText);
    return true;
  }
  structure_->sourceFileName = fileName;
  structure_->fileName =
      TranslateKey(kKeyRecorderFile) + "  \"" + std::filesystem::path(fileName).filename().string() + "\"";
  structure_->ReadHeader(std::move(file));
  if (structure_->HasVersionError()) structure_.reset();
  return true;
}

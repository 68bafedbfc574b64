#include "core/oscilloscope/CzytnikPlikuRejestratora.h"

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
  try {
    std::error_code error;
    if (!std::filesystem::exists(fileName, error) || !file_->LoadFromFile(fileName) ||
        file_->GetSize() < kMinFileBytes) {
      return false;
    }
    file_->SetPosition(0);
    if (!ReadHeader(fileName, file_)) {
      file_->Close();
      return false;
    }
    return true;
  } catch (const std::exception& failure) {
    // A file that ends inside its header: nothing of it can be shown.
    structure_.reset();
    file_->Close();
    ShowExceptionBox(failure.what());
    return false;
  }
}

void TCzytnikPlikuRejestratora::Close() {
  if (file_) file_->Close();
}

bool TCzytnikPlikuRejestratora::ReadHeader(std::string fileName, std::shared_ptr<TSerializacjaDanychNaPliku> file) {
  structure_.reset();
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

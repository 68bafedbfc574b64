/*
 * Joins two parts: a factory that builds models and a recognition that runs on that factory. The
 * constructor makes the factory first and hands it to the recognition by reference. After that
 * Recognise, Abort, the state flags, the waits and the version checks go to recognition_, while
 * the Create calls go straight to factory_. The language file name is the one setting kept here
 * directly.
 */
#include "core/vexo/InicjalizatorWersji.h"

#include <stdexcept>
#include <utility>

#include "core/vexo/VexoFactory.h"

namespace {

// An empty maker and a maker that returns null end in the same exception, so the constructor can
// dereference the factory without a check of its own.
std::unique_ptr<TInicjalizatorWersji::TModelFactory> MakeFactory(const TInicjalizatorWersji::TFactoryMaker& make,
                                                                 TInicjalizatorWersji& owner) {
  std::unique_ptr<TInicjalizatorWersji::TModelFactory> factory = make ? make(owner) : nullptr;
  if (!factory) throw std::invalid_argument("TInicjalizatorWersji - no model factory");
  return factory;
}

}  // namespace

TInicjalizatorWersji::TInicjalizatorWersji() : TInicjalizatorWersji(&vexo::MakeVexoFactory) {}

// Members are initialised in the order the class declares them, so factory_ must stay declared
// before recognition_, which is given *factory_. The maker receives this object while it is still
// being constructed: it may keep the reference, but recognition_ does not exist yet and must not
// be reached through it.
TInicjalizatorWersji::TInicjalizatorWersji(const TFactoryMaker& makeFactory)
    : factory_(MakeFactory(makeFactory, *this)), recognition_(*factory_) {}

TInicjalizatorWersji::~TInicjalizatorWersji() = default;

TInicjalizatorWersji::TModel TInicjalizatorWersji::Recognise(boost::shared_ptr<TVirtualVexoCommPort> port) {
  return recognition_.Recognise(port);
}

// The recognition looks at the request between its passes over pending events, so when a screen
// command calls this from such a pass, Recognise returns only after that event has finished.
void TInicjalizatorWersji::Abort() {
  recognition_.Abort();
}

TInicjalizatorWersji::TModel TInicjalizatorWersji::GetModel() const {
  return recognition_.GetModel();
}

bool TInicjalizatorWersji::IsRecognising() const {
  return recognition_.IsRecognising();
}

bool TInicjalizatorWersji::IsAborted() const {
  return recognition_.IsAborted();
}

// Set when the port fails to open at 9600 baud; the port is closed again, and the next recognition
// clears the flag as it starts.
bool TInicjalizatorWersji::IsPortError() const {
  return recognition_.IsPortError();
}

bool TInicjalizatorWersji::IsFastProbeAnswered() const {
  return recognition_.IsFastProbeAnswered();
}

void TInicjalizatorWersji::ProcessPendingEvents() {
  recognition_.ProcessPendingEvents();
}

// Judged by the major version alone: with a maximum of 9, version 10 sets the flag and 9 does not.
bool TInicjalizatorWersji::IsFirmwareTooNew() const {
  return recognition_.IsFirmwareTooNew();
}

bool TInicjalizatorWersji::IsForeignDevice() const {
  return recognition_.IsForeignDevice();
}

bool TInicjalizatorWersji::IsRecognised() const {
  return recognition_.IsRecognised();
}

bool TInicjalizatorWersji::IsBootMode() const {
  return recognition_.IsBootMode();
}

int TInicjalizatorWersji::GetMajorVersion() const {
  return recognition_.GetMajorVersion();
}

// An empty pointer brings back the sleeping waits, so a recognition has waits to call in either
// case.
void TInicjalizatorWersji::SetWaits(std::unique_ptr<vexo::IRecognitionWaits> waits) {
  recognition_.SetWaits(std::move(waits));
}

void TInicjalizatorWersji::SetLanguageFile(std::string name) {
  languageFile_ = std::move(name);
}

const std::string& TInicjalizatorWersji::GetLanguageFile() const {
  return languageFile_;
}

unsigned TInicjalizatorWersji::GetMaxVersion() const {
  return recognition_.GetMaxVersion();
}

bool TInicjalizatorWersji::IsVersionSupported(unsigned major) const {
  return recognition_.IsVersionSupported(major);
}

// Bypasses the recognition, so an unsupported major version shows only as an empty result, which
// the caller has to check.
TInicjalizatorWersji::TModel TInicjalizatorWersji::CreateModel(TWersjaSterownika version,
                                                               boost::shared_ptr<TAVirtualVexoCommPort> port) {
  return factory_->CreateModel(version, port);
}

TInicjalizatorWersji::TModel TInicjalizatorWersji::CreateDefaultModel() {
  return factory_->CreateDefaultModel();
}

TInicjalizatorWersji::TModel TInicjalizatorWersji::CreatePlaybackModel() {
  return factory_->CreatePlaybackModel();
}

bool TInicjalizatorWersji::DecodeVersion(std::vector<std::uint8_t> answer, TWersjaSterownika& version) {
  return recognition_.DecodeVersion(std::move(answer), version);
}

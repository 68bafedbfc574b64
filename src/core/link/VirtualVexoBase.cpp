/*
 * Ties a port, one channel on it, a parameter table, a transmission queue and a translator into
 * one controller model. The constructor builds the parts in dependency order, and Process then
 * refreshes and decodes the table before it lets the queue work. Typed access by number goes
 * through Lookup, which asks the table and then casts to the wanted interface. The connected mark
 * is kept apart from the port's own open state, and Connect and Disconnect report success as
 * false. Parameters are saved through WriteRecord, whose layout LoadParams checks and reads back.
 */
#include "core/link/VirtualVexoBase.h"

#include <cstdint>
#include <utility>

#include "core/foundation/Exceptions.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/lang/VirtVexoLangTranslator.h"
#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/link/VirtualVexoTransmissionQueue.h"

namespace {

// A parameter image begins with its bit and byte counts.
constexpr int kImageHeaderBytes = 8;

}  // namespace

TVirtualVexoBase::TVirtualVexoBase(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : port_(std::move(port)) {
  if (port_) {
    // The model takes ownership of the raw pointer. Without a port channel_ stays null, and the
    // queue below is given that null.
    channel_.reset(port_->CreateChannel());
    channel_->SetFailurePause(kChannelFailurePauseMs);
  }
  bucket_ = std::make_unique<TVirtVexoParamBucket>(kParamCapacity);
  queue_ = std::make_unique<TVirtualVexoTransmissionQueue>();
  queue_->SetChannel(channel_.get());
  translator_ = std::make_unique<TVirtVexoLangTranslator>(languageFile);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
// Members go in reverse order of declaration, so the queue is destroyed before the channel it
// points to, and the channel before port_ is released.
TVirtualVexoBase::~TVirtualVexoBase() = default;

// The assignment destroys the old queue before the new one gets the channel. A null queue is
// accepted, which is why the other methods test queue_ before using it.
void TVirtualVexoBase::ReplaceQueue(std::unique_ptr<TVirtualVexoTransmissionQueue> queue) {
  queue_ = std::move(queue);
  if (queue_) queue_->SetChannel(channel_.get());
}

// Sets only the mark and does not open the port, so IsConnected can still be false afterwards.
bool TVirtualVexoBase::Connect() {
  if (port_) {
    connected_ = true;
    return false;
  }
  connected_ = false;
  return true;
}

bool TVirtualVexoBase::IsConnected() {
  return port_ ? port_->IsOpen() : connected_;
}

bool TVirtualVexoBase::Disconnect() {
  if (!connected_) return true;
  connected_ = false;
  if (queue_) {
    // Cleared while still attached, so the packet in flight is cancelled and
    // its channel released: every packet gets an outcome and no parameter
    // keeps a pending edit.
    queue_->Clear();
    queue_->SetChannel(nullptr);
  }
  if (!port_) return false;
  // Close reports success as true, so its result is inverted to fit this method's convention.
  return !port_->Close();
}

bool TVirtualVexoBase::IsTransmitting() {
  return queue_ && queue_->IsWorking();
}

void TVirtualVexoBase::InitializeParams() {
  bucket_->RefreshAll();
  // The parameters are given their model before the first decode.
  bucket_->SetVirtualVexoAll(this);
  bucket_->DecodeAll();
}

void TVirtualVexoBase::Process() {
  bucket_->RefreshAll();
  bucket_->DecodeAll();
  if (queue_) queue_->Process();
}

// False covers two cases: no parameter under the number, or one that lacks the wanted interface;
// out is null in both. A negative number wraps on the cast, -1 becoming 4294967295 with a 32-bit
// unsigned, and it is left to GetParam to turn it down.
template <class Interface>
bool TVirtualVexoBase::Lookup(int number, Interface*& out) {
  TVirtualVexoInternalParam* param = nullptr;
  out = nullptr;
  if (!bucket_->GetParam(static_cast<unsigned>(number), param)) return false;
  out = dynamic_cast<Interface*>(param);
  return out != nullptr;
}

bool TVirtualVexoBase::GetParamHandler(int number, TAVirtualVexoParamHandler*& out) {
  return Lookup(number, out);
}

bool TVirtualVexoBase::GetScalarParam(int number, TAVirtualVexoScalarParam*& out) {
  return Lookup(number, out);
}

bool TVirtualVexoBase::GetCommandHandler(int number, TAVirtualVexoCommandHandler*& out) {
  return Lookup(number, out);
}

bool TVirtualVexoBase::Get2DParam(int number, TAVirtualVexo2DParam*& out) {
  return Lookup(number, out);
}

bool TVirtualVexoBase::GetParamWithString(int number, TAVirtualVexoParamWithString*& out) {
  return Lookup(number, out);
}

// Can be true where a typed getter returns false, since no interface is checked here.
bool TVirtualVexoBase::ParamExists(int number) {
  TVirtualVexoInternalParam* param = nullptr;
  return bucket_->GetParam(static_cast<unsigned>(number), param);
}

bool TVirtualVexoBase::GetParamInfo(int number, TAVirtualVexoParamHandler*& handler, char& state, std::string& name,
                                    bool& taken) {
  TVirtualVexoInternalParam* param = nullptr;
  unsigned char entryState = 0;
  // The table's own result is not used: name and taken may be filled in even when this method
  // returns false, which only says that there is no handler.
  bucket_->GetParamInfo(static_cast<unsigned>(number), param, taken, name, entryState);
  state = static_cast<char>(entryState);
  handler = dynamic_cast<TAVirtualVexoParamHandler*>(param);
  return handler != nullptr;
}

// Also true when the model is not connected and the port is closed. False, for example, after
// Connect while the port is not open yet.
bool TVirtualVexoBase::IsPortStateConsistent() {
  if (!port_) return true;
  return connected_ == port_->IsOpen();
}

std::string TVirtualVexoBase::Translate(const std::string& key) {
  return translator_->Translate(key);
}

void TVirtualVexoBase::Initialize(TInicjalizatorWersji* /*owner*/) {
  // Sets the same file name again, so that parameters registered since the translator was created
  // get their texts. The call is virtual and also fires OnLanguageChanged.
  SetLanguageFile(translator_->GetLanguageFileName());
}

void TVirtualVexoBase::SetLanguageFile(const std::string& fileName) {
  translator_->SetLanguageFileName(fileName);
  for (TVirtualVexoInternalParam* param : bucket_->GetAllParams()) {
    if (auto* withString = dynamic_cast<TVirtualVexoParamWithString*>(param)) withString->Retranslate();
  }
  // Fired last, so that listeners find the texts already translated.
  OnLanguageChanged.Fire();
}

std::string TVirtualVexoBase::GetLanguageFile() {
  return translator_->GetLanguageFileName();
}

bool TVirtualVexoBase::ReadMemoryImage() {
  return false;
}

bool TVirtualVexoBase::RequestLiveFrame() {
  return false;
}

bool TVirtualVexoBase::RestoreFactorySettings() {
  return false;
}

void TVirtualVexoBase::WriteRecord(TSerializacjaDanych& stream, TVirtualVexoInternalParam& param) {
  // The image goes to a stream of its own first, because its length must be written ahead of it.
  // With 3 bit bytes and 2 data bytes the length is 8 + 3 + 2 = 13, and the whole record takes 4 +
  // 4 + 13 = 21 bytes.
  TSerializacjaDanych image;
  param.SaveRaw(image);
  stream.WriteInt(static_cast<int>(param.GetNumber()));
  stream.WriteInt(static_cast<int>(image.GetSize()));
  stream.Append(image);
}

void TVirtualVexoBase::SaveParams(TSerializacjaDanych& stream) {
  const unsigned last = bucket_->GetMaxNumber();
  // The highest number is included, and gaps in the numbering leave no trace in the stream.
  for (unsigned number = 0; number <= last; ++number) {
    TVirtualVexoInternalParam* param = nullptr;
    if (bucket_->GetParam(number, param)) WriteRecord(stream, *param);
  }
}

void TVirtualVexoBase::SaveParamsByNumber(TSerializacjaDanych& stream, const std::vector<int>& numbers) {
  // A number listed twice gives two records; one without a parameter is skipped silently.
  for (const int number : numbers) {
    TVirtualVexoInternalParam* param = nullptr;
    if (bucket_->GetParam(static_cast<unsigned>(number), param)) WriteRecord(stream, *param);
  }
}

void TVirtualVexoBase::SaveParamList(TSerializacjaDanych& stream,
                                     const std::vector<TVirtualVexoInternalParam*>& params) {
  for (TVirtualVexoInternalParam* param : params) {
    if (param != nullptr) WriteRecord(stream, *param);
  }
}

void TVirtualVexoBase::LoadParams(TSerializacjaDanych& stream) {
  while (stream.GetRemaining() != 0) {
    const int number = stream.ReadInt();
    const int length = stream.ReadInt();
    // The length counts from here, after the number and the length itself.
    const std::int64_t imageStart = stream.GetPosition();
    // Settings files travel between workshops. A length that cannot hold the
    // image's counts, reaches past the end, or disagrees with those counts
    // means the records can no longer be told apart: stop rather than load
    // bytes of one parameter into another.
    if (length < kImageHeaderBytes || static_cast<std::uint32_t>(length) > stream.GetRemaining()) {
      throw EReadError("Corrupt parameter record");
    }
    const int bits = stream.ReadInt();
    const int bytes = stream.ReadInt();
    // Summed in 64 bits, as two large counts would overflow an int. A length of 13 with counts 3
    // and 2 passes; with 3 and 4 the sum is 15 and loading stops.
    if (bits < 0 || bytes < 0 ||
        static_cast<std::int64_t>(kImageHeaderBytes) + bits + bytes != static_cast<std::int64_t>(length)) {
      throw EReadError("Corrupt parameter record");
    }
    // The counts were only peeked at; LoadRaw expects to read the image from its beginning.
    stream.SetPosition(static_cast<int>(imageStart));
    TVirtualVexoInternalParam* param = nullptr;
    if (bucket_->GetParam(static_cast<unsigned>(number), param)) param->LoadRaw(stream);
    // The next record begins right after this one, whatever the parameter read.
    stream.SetPosition(static_cast<int>(imageStart + length));
  }
}

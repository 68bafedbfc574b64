#include "core/obd/VXAdapterOBDPacketPobierzUsterki.h"

#include <cstdio>

namespace {

constexpr char kLetters[] = {'P', 'C', 'B', 'U'};

std::string TwoHexDigits(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
  return text;
}

}  // namespace

TVXAdapterOBDPacketPobierzUsterki::TVXAdapterOBDPacketPobierzUsterki(TVirtualVexoTransmissionQueue* queue,
                                                                     unsigned priority, bool modifiesSettings)
    : TVXAdapterOBDPacket(queue, priority, modifiesSettings) {
  // After the base's own outcome handlers, before any owner's: whoever hears
  // the outcome finds it already judged.
  OnSent.AddEvent(this, &TVXAdapterOBDPacketPobierzUsterki::OnStarted);
  OnDone.AddEvent(this, &TVXAdapterOBDPacketPobierzUsterki::OnDoneEnded);
  OnFailed.AddEvent(this, &TVXAdapterOBDPacketPobierzUsterki::OnFailedEnded);
}

TVXAdapterOBDPacketPobierzUsterki::~TVXAdapterOBDPacketPobierzUsterki() = default;

void TVXAdapterOBDPacketPobierzUsterki::Send() {
  started_ = false;
  answered_ = false;
  TVXAdapterOBDPacket::Send();
}

void TVXAdapterOBDPacketPobierzUsterki::OnStarted() {
  // The queue put a transmission of it on a channel.
  started_ = true;
}

void TVXAdapterOBDPacketPobierzUsterki::OnDoneEnded() {
  // Done without a transmission: completed by a queue that has no line.
  answered_ = started_;
  started_ = false;
}

void TVXAdapterOBDPacketPobierzUsterki::OnFailedEnded() {
  answered_ = false;
  started_ = false;
}

std::vector<std::string> TVXAdapterOBDPacketPobierzUsterki::GetTroubleCodes() const {
  const std::vector<std::uint8_t> data = GetAnswerData();
  std::vector<std::string> codes;
  for (std::size_t i = 1; i + 1 < data.size(); i += 2) {
    const std::uint8_t first = data[i];
    const std::uint8_t second = data[i + 1];
    if (first == 0 && second == 0) continue;
    codes.push_back(kLetters[first >> 6] + TwoHexDigits(first & 0x3Fu) + TwoHexDigits(second));
  }
  return codes;
}

std::string TVXAdapterOBDPacketPobierzUsterki::GetHeaderHex() const {
  if (GetTroubleCodes().empty()) return "???";
  return TwoHexDigits(GetAnswerData().front());
}

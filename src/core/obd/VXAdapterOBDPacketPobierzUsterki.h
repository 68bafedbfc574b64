#pragma once

#include <string>
#include <vector>

#include "core/obd/VXAdapterOBDPacket.h"

// An OBD adapter request whose answer is read as trouble codes: the answer
// data is a first byte, then the codes in pairs (bits 7-6 of a pair's first
// byte the letter P, C, B or U, its bits 5-0 and the second byte the four
// digits). A pair 00 00 is no code; a byte without a partner is ignored.
class TVXAdapterOBDPacketPobierzUsterki : public TVXAdapterOBDPacket {
 public:
  TVXAdapterOBDPacketPobierzUsterki(TVirtualVexoTransmissionQueue* queue, unsigned priority, bool modifiesSettings);
  ~TVXAdapterOBDPacketPobierzUsterki() override;

  // Forgets whether the previous request was answered, then sends.
  void Send() override;
  // Whether the last Send ended in an answer that came over the line: false
  // while it runs, after a failure, and when its queue completed it without
  // putting it on the line (a model that is not connected has no channel),
  // so that codes kept from an earlier answer are never taken as read.
  bool WasAnswered() const { return answered_; }

  // The codes of the last answer in answer order, such as "P0133".
  std::vector<std::string> GetTroubleCodes() const;
  // The first data byte as two upper-case hexadecimal digits when the
  // answer holds a code; "???" otherwise.
  std::string GetHeaderHex() const;

 private:
  void OnStarted();
  void OnDoneEnded();
  void OnFailedEnded();

  bool started_ = false;
  bool answered_ = false;
};

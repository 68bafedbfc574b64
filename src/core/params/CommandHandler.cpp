/*
 * Turns one packet into a command by subscribing to its done and failed events and passing them on
 * as its own.
 */
#include "core/params/CommandHandler.h"

#include <stdexcept>

#include "core/link/VirtualVexoTransmissionPacket.h"

TVXCmd_templateSimple::TVXCmd_templateSimple(TVirtualVexoTransmissionPacket* packet) : packet_(packet) {
  if (packet_ == nullptr) throw std::invalid_argument("Error! TVXCmd_templateSimple: no packet");
  packet_->OnFailed.AddEvent(this, &TVXCmd_templateSimple::OnPacketFailed);
  packet_->OnDone.AddEvent(this, &TVXCmd_templateSimple::OnPacketDone);
}

TVXCmd_templateSimple::~TVXCmd_templateSimple() {
  packet_->OnFailed.RemoveEvent(this, &TVXCmd_templateSimple::OnPacketFailed);
  packet_->OnDone.RemoveEvent(this, &TVXCmd_templateSimple::OnPacketDone);
}

void TVXCmd_templateSimple::Execute() {
  // Set before Send, because a refusal runs OnPacketFailed inside that call; set afterwards, the
  // flag would stay true.
  executing_ = true;
  packet_->Send();  // a refusal reports the failure inside this call
}

void TVXCmd_templateSimple::OnPacketDone() {
  // Cleared before the event, so a subscriber may call Execute again without its new flag being
  // overwritten.
  executing_ = false;
  DoneEvent.Notify();
}

void TVXCmd_templateSimple::OnPacketFailed() {
  executing_ = false;
  FailedEvent.Notify();
}

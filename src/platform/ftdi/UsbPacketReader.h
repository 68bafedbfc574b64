#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/ftdi/BackgroundReceiver.h"

struct libusb_context;
struct libusb_device_handle;
struct libusb_transfer;

namespace platform {

// How one bulk-in transfer of the adapter ended.
enum class UsbTransferOutcome {
  kCompleted,
  kCancelled,  // taken back by Interrupt
  kNoDevice,   // the adapter has gone
  kFailed,     // timed out, stalled or overflowed
};

// What a read hands on for one ended transfer into a buffer of
// `packet_bytes`: the `actual_length` bytes received without the two status
// bytes they start with, copied into `buffer` (room for packet_bytes - 2);
// 0 for a cancelled transfer or a packet of no more than its status bytes;
// IChunkReader::kDeviceGone or kReadFailed for the other outcomes.
int ChunkFromTransfer(UsbTransferOutcome outcome, const unsigned char* packet, int actual_length,
                      std::size_t packet_bytes, std::uint8_t* buffer);

// Reads the bulk-in endpoint of an FTDI adapter, one USB packet per read.
// The adapter sends a packet as soon as it holds a packet's worth of bytes,
// and when its latency timer runs out with whatever it holds, even nothing;
// so a read ends within the latency timer, and one packet per read hands
// bytes on as soon as the adapter sends them. Each packet starts with two
// status bytes (modem and line status), which are dropped.
//
// The read goes straight to libusb on the handle libftdi opened, with a
// transfer and buffer of its own, and touches no state of libftdi's
// context; libusb is thread-safe, so the owner may write and send control
// requests on the same handle meanwhile.
class UsbPacketReader final : public IChunkReader {
 public:
  // `endpoint` is the bulk-in endpoint, `packet_bytes` its packet size;
  // `timeout_ms` ends a read of an adapter that has stopped answering.
  UsbPacketReader(libusb_context* usb, libusb_device_handle* device, unsigned char endpoint, std::size_t packet_bytes,
                  unsigned timeout_ms);
  ~UsbPacketReader() override;
  UsbPacketReader(const UsbPacketReader&) = delete;
  UsbPacketReader& operator=(const UsbPacketReader&) = delete;

  std::size_t MaxChunkBytes() const override;
  int ReadChunk(std::uint8_t* buffer) override;
  // Cancels the transfer under way, so the reader's owner need not wait for
  // the adapter's latency timer when it closes.
  void Interrupt() override;

 private:
  struct Transfer;  // the libusb transfer, its completion flag and its packet buffer

  // False when libusb's event handling failed and the transfer could not be
  // taken back.
  bool WaitUntilEnded(Transfer& transfer);

  libusb_context* const usb_;
  libusb_device_handle* const device_;
  const unsigned char endpoint_;
  const std::size_t packet_bytes_;
  const unsigned timeout_ms_;
  std::unique_ptr<Transfer> transfer_;  // reused by every read; given up when it could not be taken back
  std::mutex mutex_;                    // guards the two below against Interrupt
  libusb_transfer* in_flight_ = nullptr;
  bool interrupted_ = false;
};

}  // namespace platform

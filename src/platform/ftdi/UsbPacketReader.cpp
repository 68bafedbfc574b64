#include "platform/ftdi/UsbPacketReader.h"

#include <libusb.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace platform {

namespace {

// Every packet from the adapter starts with its modem status and line status
// bytes. The line status flags overrun, parity, framing errors and breaks;
// they are not reported as failures, as the vendor's driver does not fail a
// read for them either: a break on an idle or unconnected line would make a
// working adapter look dead, and a corrupted byte fails the frame's own
// checks.
constexpr std::size_t kStatusBytes = 2;
// What full-speed adapters use; taken when the endpoint's size is unknown.
constexpr std::size_t kFullSpeedPacketBytes = 64;
// libusb's event handling failing this often in a row for one transfer means
// it cannot be taken back.
constexpr int kMaxEventFailures = 8;

void LIBUSB_CALL OnTransferEnded(libusb_transfer* transfer) {
  *static_cast<int*>(transfer->user_data) = 1;
}

}  // namespace

struct UsbPacketReader::Transfer {
  explicit Transfer(std::size_t packet_bytes) : usb(libusb_alloc_transfer(0)), packet(packet_bytes) {
    if (usb == nullptr) throw std::bad_alloc();
  }
  ~Transfer() { libusb_free_transfer(usb); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  libusb_transfer* const usb;
  int completed = 0;  // set by libusb's callback, in whichever thread handles the events
  std::vector<unsigned char> packet;
};

UsbPacketReader::UsbPacketReader(libusb_context* usb, libusb_device_handle* device, unsigned char endpoint,
                                 std::size_t packet_bytes, unsigned timeout_ms)
    : usb_(usb),
      device_(device),
      endpoint_(endpoint),
      packet_bytes_(packet_bytes > kStatusBytes && packet_bytes <= INT_MAX ? packet_bytes : kFullSpeedPacketBytes),
      timeout_ms_(timeout_ms),
      transfer_(std::make_unique<Transfer>(packet_bytes_)) {}

UsbPacketReader::~UsbPacketReader() = default;

std::size_t UsbPacketReader::MaxChunkBytes() const {
  return packet_bytes_ - kStatusBytes;
}

int UsbPacketReader::ReadChunk(std::uint8_t* buffer) {
  if (!transfer_) return kDeviceGone;
  Transfer& transfer = *transfer_;
  transfer.completed = 0;
  libusb_fill_bulk_transfer(transfer.usb, device_, endpoint_, transfer.packet.data(), static_cast<int>(packet_bytes_),
                            &OnTransferEnded, &transfer.completed, timeout_ms_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (interrupted_) return 0;
    const int submitted = libusb_submit_transfer(transfer.usb);
    if (submitted == LIBUSB_ERROR_NO_DEVICE) return kDeviceGone;
    if (submitted < 0) return kReadFailed;
    in_flight_ = transfer.usb;
  }
  const bool ended = WaitUntilEnded(transfer);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    in_flight_ = nullptr;
  }
  if (!ended) {
    // libusb may still write into the transfer and its buffer: give them up
    // rather than free them. The device is of no more use either way.
    static_cast<void>(transfer_.release());
    return kDeviceGone;
  }

  UsbTransferOutcome outcome = UsbTransferOutcome::kFailed;
  switch (transfer.usb->status) {
    case LIBUSB_TRANSFER_COMPLETED:
      outcome = UsbTransferOutcome::kCompleted;
      break;
    case LIBUSB_TRANSFER_CANCELLED:
      outcome = UsbTransferOutcome::kCancelled;
      break;
    case LIBUSB_TRANSFER_NO_DEVICE:
      outcome = UsbTransferOutcome::kNoDevice;
      break;
    default:
      // Timed out (the adapter answers within its latency timer even with
      // nothing to send, so it has stopped answering), stalled, overflowed.
      break;
  }
  return ChunkFromTransfer(outcome, transfer.packet.data(), transfer.usb->actual_length, packet_bytes_, buffer);
}

int ChunkFromTransfer(UsbTransferOutcome outcome, const unsigned char* packet, int actual_length,
                      std::size_t packet_bytes, std::uint8_t* buffer) {
  switch (outcome) {
    case UsbTransferOutcome::kCompleted:
      break;
    case UsbTransferOutcome::kCancelled:
      return 0;
    case UsbTransferOutcome::kNoDevice:
      return IChunkReader::kDeviceGone;
    case UsbTransferOutcome::kFailed:
      return IChunkReader::kReadFailed;
  }
  const std::size_t length = std::min(static_cast<std::size_t>(std::max(actual_length, 0)), packet_bytes);
  if (length <= kStatusBytes) return 0;
  std::memcpy(buffer, packet + kStatusBytes, length - kStatusBytes);
  return static_cast<int>(length - kStatusBytes);
}

bool UsbPacketReader::WaitUntilEnded(Transfer& transfer) {
  int failures = 0;
  while (!transfer.completed) {
    // Handles libusb's events, also for transfers of other threads on the
    // same context, until this one has ended; another thread that handles
    // them meanwhile ends this wait as well.
    const int result = libusb_handle_events_completed(usb_, &transfer.completed);
    if (result == 0 || result == LIBUSB_ERROR_INTERRUPTED) continue;
    if (++failures > kMaxEventFailures) return false;
    libusb_cancel_transfer(transfer.usb);
  }
  return true;
}

void UsbPacketReader::Interrupt() {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupted_ = true;
  if (in_flight_ != nullptr) libusb_cancel_transfer(in_flight_);
}

}  // namespace platform

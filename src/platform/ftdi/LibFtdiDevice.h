#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ftdi/BackgroundReceiver.h"
#include "platform/ftdi/FtdiDevice.h"

struct ftdi_context;

namespace platform {

// The statuses of an open adapter's write transfers, one after another, as
// libusb ended them (`result`: 0 or a LIBUSB_ERROR code). An adapter that has
// gone answers LIBUSB_ERROR_NO_DEVICE: kDeviceGone at once. A transfer error
// (LIBUSB_ERROR_IO) fails that one write, kIoError, and the link's own
// repeats carry on: electrical noise spoils a transfer now and then, and the
// next one gets through. Transfer errors that persist mean an adapter that is
// being pulled out or no longer works: kDeviceGone once they come
// kGoneAfterTransferErrors times in a row with no transfer sent between. A
// time-out, a stall or an overflow fails its one write and tells nothing of
// the adapter's presence: kIoError, neither counted nor ending a run.
class UsbWriteOutcomes {
 public:
  // A transfer error is already the host controller's third failed try at
  // one packet, so noise that spoils a transfer has seldom lasted into the
  // next, and hardly ever into two more. An adapter that no longer works fails
  // every transfer, and the port tries a failed write again at once: three
  // in a row come within the write allowance of the first request that
  // meets them, so the link is seen lost while that request is under way.
  static constexpr int kGoneAfterTransferErrors = 3;

  FtdiStatus StatusOf(int result);
  // A device opened anew starts without a run of errors.
  void Forget() { transfer_errors_ = 0; }

 private:
  // Transfer errors since the last transfer that was sent.
  int transfer_errors_ = 0;
};

// An FTDI adapter driven through libftdi1 (libusb). libftdi cannot say how
// many bytes are waiting, and a look at the adapter takes up to its latency
// timer when it has nothing to send. So, like the vendor's driver, an open
// device keeps a thread that reads the adapter all the time into a bounded
// FIFO (BackgroundReceiver over UsbPacketReader): the queue status and Read
// look only at the FIFO, and Read waits for bytes only up to its time-out.
//
// Threads: the reader thread uses only the USB handle, through libusb, which
// is thread-safe; it never calls libftdi. libftdi's context is no more
// thread-safe than a plain struct (its calls keep their read buffer and
// error text in it), so it stays with the owner's calls, which the owner
// serialises. Writes and control requests therefore never wait for a read,
// and no lock is held across the read.
class LibFtdiDevice final : public IFtdiDevice {
 public:
  LibFtdiDevice() = default;
  ~LibFtdiDevice() override;
  LibFtdiDevice(const LibFtdiDevice&) = delete;
  LibFtdiDevice& operator=(const LibFtdiDevice&) = delete;

  FtdiStatus ListDevices(std::vector<FtdiDeviceInfo>& devices) override;
  FtdiStatus OpenBySerialNumber(const std::string& serial_number) override;
  FtdiStatus Close() override;
  FtdiStatus SetBaudRate(std::uint32_t baud) override;
  FtdiStatus SetDataCharacteristics8N1() override;
  FtdiStatus SetFlowControlNone() override;
  FtdiStatus ResetDevice() override;
  FtdiStatus SetTimeouts(std::uint32_t read_timeout_ms, std::uint32_t write_timeout_ms) override;
  FtdiStatus SetLatencyTimer(std::uint8_t latency_ms) override;
  FtdiStatus Purge(FtdiPurge which) override;
  FtdiStatus Read(std::uint8_t* buffer, std::size_t count, std::size_t& bytes_read) override;
  FtdiStatus Write(const std::uint8_t* bytes, std::size_t count, std::size_t& bytes_written) override;
  FtdiStatus GetQueueStatus(std::size_t& bytes_waiting) override;

 private:
  struct ContextDeleter {
    void operator()(ftdi_context* context) const;
  };
  using ContextPtr = std::unique_ptr<ftdi_context, ContextDeleter>;

  bool IsOpen() const { return context_ != nullptr; }
  // Runs a libftdi call that empties the adapter's receive buffer, with the
  // FIFO emptied on both sides of it.
  FtdiStatus EmptyReceiveBufferWith(int (*call)(ftdi_context*));

  // Set by a write that found the adapter gone; cleared when it is closed.
  bool gone_ = false;
  UsbWriteOutcomes write_outcomes_;
  ContextPtr context_;                            // set while a device is open
  std::unique_ptr<BackgroundReceiver> receiver_;  // runs while a device is open; ends before it closes
  std::uint32_t read_timeout_ms_ = 0;
};

}  // namespace platform

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ftdi/FtdiDevice.h"
#include "platform/ftdi/ReceiveFifo.h"

struct ftdi_context;

namespace platform {

// An FTDI adapter driven through libftdi1 (libusb). libftdi cannot say how
// many bytes are waiting, so received bytes are pulled into a small FIFO:
// asking for the queue status takes one look at the adapter, which returns
// after the adapter's latency timer at the latest.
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

  ContextPtr context_;  // set while a device is open
  ReceiveFifo fifo_;
  std::uint32_t read_timeout_ms_ = 0;
};

}  // namespace platform

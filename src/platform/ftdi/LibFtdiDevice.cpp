#include "platform/ftdi/LibFtdiDevice.h"

#include <libftdi1/ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "platform/ftdi/UsbPacketReader.h"

namespace platform {

namespace {

// The adapter answers every USB read within its latency timer (at most
// 255 ms) even when it has nothing, so this only ends the wait on an adapter
// that has stopped answering.
constexpr unsigned kUsbReadTimeoutMs = 1000;
constexpr int kStringBytes = 128;
// What libftdi writes in one bulk transfer when its context says nothing.
constexpr std::size_t kDefaultWriteChunkBytes = 4096;

struct DeviceListDeleter {
  void operator()(ftdi_device_list* list) const { ftdi_list_free2(list); }
};
using DeviceListPtr = std::unique_ptr<ftdi_device_list, DeviceListDeleter>;

FtdiStatus StatusOf(int result) {
  return result < 0 ? FtdiStatus::kIoError : FtdiStatus::kOk;
}

// libftdi answers -1 for a value out of range in the calls that check one.
FtdiStatus StatusOfCheckedCall(int result) {
  if (result == -1) return FtdiStatus::kInvalidArgument;
  return StatusOf(result);
}

}  // namespace

FtdiStatus UsbWriteOutcomes::StatusOf(int result) {
  if (result >= 0) {
    transfer_errors_ = 0;
    return FtdiStatus::kOk;
  }
  if (result == LIBUSB_ERROR_NO_DEVICE) return FtdiStatus::kDeviceGone;
  if (result != LIBUSB_ERROR_IO) return FtdiStatus::kIoError;
  if (transfer_errors_ < kGoneAfterTransferErrors) ++transfer_errors_;
  return transfer_errors_ >= kGoneAfterTransferErrors ? FtdiStatus::kDeviceGone : FtdiStatus::kIoError;
}

void LibFtdiDevice::ContextDeleter::operator()(ftdi_context* context) const {
  // Releasing the interface lets the kernel's own serial driver take the
  // adapter back, so it shows up as a serial port again.
  if (context->usb_dev != nullptr) ftdi_usb_close(context);
  ftdi_free(context);
}

LibFtdiDevice::~LibFtdiDevice() {
  Close();
}

FtdiStatus LibFtdiDevice::ListDevices(std::vector<FtdiDeviceInfo>& devices) {
  // A context of its own: libftdi reads the strings through the context's
  // open device when it has one, which would give the open adapter's texts
  // for every entry.
  ContextPtr context(ftdi_new());
  if (!context) return FtdiStatus::kIoError;
  ftdi_device_list* raw_list = nullptr;
  // Vendor and product 0: every adapter with one of FTDI's own product ids.
  const int count = ftdi_usb_find_all(context.get(), &raw_list, 0, 0);
  DeviceListPtr list(raw_list);
  if (count < 0) return FtdiStatus::kIoError;

  std::vector<FtdiDeviceInfo> found;
  for (ftdi_device_list* entry = list.get(); entry != nullptr; entry = entry->next) {
    char description[kStringBytes] = {};
    char serial[kStringBytes] = {};
    FtdiDeviceInfo info;
    // An adapter that cannot be asked (no permission, just unplugged) is
    // still listed, with empty texts, so the count stays true.
    if (ftdi_usb_get_strings(context.get(), entry->dev, nullptr, 0, description, kStringBytes, serial, kStringBytes) ==
        0) {
      info.serial_number = serial;
      info.description = description;
    }
    found.push_back(std::move(info));
  }
  devices = std::move(found);
  return FtdiStatus::kOk;
}

FtdiStatus LibFtdiDevice::OpenBySerialNumber(const std::string& serial_number) {
  Close();
  if (serial_number.empty()) return FtdiStatus::kInvalidArgument;

  ContextPtr context(ftdi_new());
  if (!context) return FtdiStatus::kIoError;
  context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
  ftdi_device_list* raw_list = nullptr;
  const int count = ftdi_usb_find_all(context.get(), &raw_list, 0, 0);
  DeviceListPtr list(raw_list);
  if (count < 0) return FtdiStatus::kIoError;

  for (ftdi_device_list* entry = list.get(); entry != nullptr; entry = entry->next) {
    char serial[kStringBytes] = {};
    if (ftdi_usb_get_strings(context.get(), entry->dev, nullptr, 0, nullptr, 0, serial, kStringBytes) != 0) continue;
    if (serial_number != serial) continue;
    if (ftdi_usb_open_dev(context.get(), entry->dev) < 0) return FtdiStatus::kOpenFailed;
    // libftdi has found the endpoint and its packet size; they stay as they
    // are until the device is closed.
    receiver_ = std::make_unique<BackgroundReceiver>(std::make_unique<UsbPacketReader>(
        context->usb_ctx, context->usb_dev, static_cast<unsigned char>(context->out_ep), context->max_packet_size,
        kUsbReadTimeoutMs));
    context_ = std::move(context);
    read_timeout_ms_ = 0;
    return FtdiStatus::kOk;
  }
  return FtdiStatus::kDeviceNotFound;
}

FtdiStatus LibFtdiDevice::Close() {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  // The reader uses the USB handle: it ends before the handle is closed.
  receiver_.reset();
  const int result = ftdi_usb_close(context_.get());
  context_.reset();
  gone_ = false;
  write_outcomes_.Forget();
  return StatusOf(result);
}

FtdiStatus LibFtdiDevice::SetBaudRate(std::uint32_t baud) {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  if (baud == 0 || baud > static_cast<std::uint32_t>(INT_MAX)) return FtdiStatus::kInvalidArgument;
  return StatusOfCheckedCall(ftdi_set_baudrate(context_.get(), static_cast<int>(baud)));
}

FtdiStatus LibFtdiDevice::SetDataCharacteristics8N1() {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  return StatusOf(ftdi_set_line_property(context_.get(), BITS_8, STOP_BIT_1, NONE));
}

FtdiStatus LibFtdiDevice::SetFlowControlNone() {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  return StatusOf(ftdi_setflowctrl(context_.get(), SIO_DISABLE_FLOW_CTRL));
}

FtdiStatus LibFtdiDevice::ResetDevice() {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  // Resetting the serial engine empties the adapter's receive buffer too.
  return EmptyReceiveBufferWith(ftdi_usb_reset);
}

FtdiStatus LibFtdiDevice::SetTimeouts(std::uint32_t read_timeout_ms, std::uint32_t write_timeout_ms) {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  // libusb takes a write time-out of 0 as "wait for ever".
  if (write_timeout_ms == 0 || write_timeout_ms > static_cast<std::uint32_t>(INT_MAX)) {
    return FtdiStatus::kInvalidArgument;
  }
  read_timeout_ms_ = read_timeout_ms;
  context_->usb_write_timeout = static_cast<int>(write_timeout_ms);
  return FtdiStatus::kOk;
}

FtdiStatus LibFtdiDevice::SetLatencyTimer(std::uint8_t latency_ms) {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  if (latency_ms == 0) return FtdiStatus::kInvalidArgument;
  return StatusOfCheckedCall(ftdi_set_latency_timer(context_.get(), latency_ms));
}

FtdiStatus LibFtdiDevice::Purge(FtdiPurge which) {
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  switch (which) {
    case FtdiPurge::kReceive:
      return EmptyReceiveBufferWith(ftdi_tciflush);
    case FtdiPurge::kTransmit:
      return StatusOf(ftdi_tcoflush(context_.get()));
    case FtdiPurge::kBoth:
      return EmptyReceiveBufferWith(ftdi_tcioflush);
  }
  return FtdiStatus::kInvalidArgument;
}

FtdiStatus LibFtdiDevice::EmptyReceiveBufferWith(int (*call)(ftdi_context*)) {
  // Before: drops what is held and what a USB read under way brings, which
  // may have left the adapter before the call. After: drops what reads begun
  // during the call bring, which may have left it before the buffer was
  // emptied. Bytes reads begun after it bring are kept.
  receiver_->Discard();
  const int result = call(context_.get());
  receiver_->Discard();
  return StatusOf(result);
}

FtdiStatus LibFtdiDevice::Read(std::uint8_t* buffer, std::size_t count, std::size_t& bytes_read) {
  bytes_read = 0;
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  if (gone_) return FtdiStatus::kDeviceGone;
  if (count == 0) return FtdiStatus::kOk;
  return receiver_->Read(buffer, count, read_timeout_ms_, bytes_read) ? FtdiStatus::kOk : FtdiStatus::kIoError;
}

FtdiStatus LibFtdiDevice::Write(const std::uint8_t* bytes, std::size_t count, std::size_t& bytes_written) {
  bytes_written = 0;
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  if (gone_) return FtdiStatus::kDeviceGone;
  // libftdi's own write answers every failure with -1 and loses the count
  // already sent; its bulk transfers made here keep both, so an adapter that
  // has gone is told apart from a slow one.
  const std::size_t chunk_bytes = context_->writebuffer_chunksize > 0
                                      ? std::min<std::size_t>(context_->writebuffer_chunksize, INT_MAX)
                                      : kDefaultWriteChunkBytes;
  while (bytes_written < count) {
    const int size = static_cast<int>(std::min(count - bytes_written, chunk_bytes));
    int sent = 0;
    // libusb only reads an outgoing transfer's buffer.
    const int result = libusb_bulk_transfer(context_->usb_dev, static_cast<unsigned char>(context_->in_ep),
                                            const_cast<std::uint8_t*>(bytes + bytes_written), size, &sent,
                                            context_->usb_write_timeout);
    bytes_written += static_cast<std::size_t>(std::clamp(sent, 0, size));
    const FtdiStatus status = write_outcomes_.StatusOf(result);
    if (status == FtdiStatus::kDeviceGone) gone_ = true;
    if (status != FtdiStatus::kOk) return status;
  }
  return FtdiStatus::kOk;
}

FtdiStatus LibFtdiDevice::GetQueueStatus(std::size_t& bytes_waiting) {
  bytes_waiting = 0;
  if (!IsOpen()) return FtdiStatus::kNotOpen;
  if (gone_) return FtdiStatus::kDeviceGone;
  return receiver_->QueueStatus(bytes_waiting) ? FtdiStatus::kOk : FtdiStatus::kIoError;
}

}  // namespace platform

#pragma once

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "ui/vcl/Color.h"
#include "ui/vcl/DrawGrid.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TNotifyEventList;

namespace vcl {
class Canvas;
class Form;
class Label;
}  // namespace vcl

// The controller information window's controller: the controller's serial
// number, its working time on petrol and gas since the last connection with
// a PC, the service time, the dated records of connections and settings
// modifications with the code of the PC that made each, and this PC's code.
class TGuiInfoOSter {
 public:
  static constexpr int kGridRows = 10;
  static constexpr int kGridCols = 4;

  // Kinds of the record rows, each drawn in its own colour.
  enum RowKind : std::uint8_t {
    kPlain = 0,
    kLastConnection = 1,
    kFirstConnection = 2,
    kFirstModification = 3,
    kUnknownModification = 4,
    kModification = 5,
  };

  // Subscribes to `connected` (the application controller's connection
  // list; null: none) for the refill after each connection.
  explicit TGuiInfoOSter(TNotifyEventList* connected);
  ~TGuiInfoOSter();
  TGuiInfoOSter(const TGuiInfoOSter&) = delete;
  TGuiInfoOSter& operator=(const TGuiInfoOSter&) = delete;

  void SetForm(vcl::Form* form) { form_ = form; }
  void SetPetrolTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds);
  void SetGasTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds);
  void SetServiceTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds);
  // Takes the grid's present width and row height as its design measures.
  void SetGrid(vcl::StringGrid* grid);
  void SetIdentityLabels(vcl::Label* serialNumber, vcl::Label* pcCode);

  // Throws the text "error! TFormInfoOSter" (a standard string) for a model
  // that is no generation-2 model or later.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process();

  void OnConnected(void* sender);
  void FillRecordGrid();
  // The record into the row; a null record shows "???".
  void FillRecordRow(TAVirtualVexoScalarParam* record, int row);
  void DrawGridCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                    vcl::GridDrawState state);

  RowKind GetRowKind(int row) const { return static_cast<RowKind>(row_kinds_.at(static_cast<std::size_t>(row))); }
  vcl::TColor GetRowColour(RowKind kind) const;

  // A PC identifier as the window shows it: "1A2B-3C4D".
  static std::string PcCodeText(std::uint32_t pcId);

 private:
  struct TimeLabels {
    vcl::Label* hours = nullptr;
    vcl::Label* minutes = nullptr;
    vcl::Label* seconds = nullptr;
    // Empty when all three are 0.
    void Show(std::int64_t h, std::int64_t m, std::int64_t s) const;
  };

  boost::shared_ptr<TAVirtualVexo> model_;
  TAVirtualVexoScalarParam* service_time_ = nullptr;
  TAVirtualVexoScalarParam* serial_number_ = nullptr;
  vcl::Form* form_ = nullptr;
  TimeLabels petrol_;
  TimeLabels gas_;
  TimeLabels service_;
  vcl::Label* serial_label_ = nullptr;
  vcl::Label* pc_code_label_ = nullptr;
  vcl::StringGrid* grid_ = nullptr;
  int design_width_ = 0;
  int design_row_height_ = 0;
  std::array<std::uint8_t, kGridRows> row_kinds_{};
  std::uint8_t refresh_after_connection_ = 0;
  TNotifyEventList* connected_;
};

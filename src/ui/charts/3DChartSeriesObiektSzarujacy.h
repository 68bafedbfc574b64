#pragma once

#include <cstdint>
#include <vector>

#include "ui/vcl/Color.h"

namespace charts {
class Point3DSeries;
class Series3D;
class SurfaceSeries;
}  // namespace charts

// Greys the colours of a 3-D series and puts them back: the series colour
// and line colour of a point series, the start, middle and end colours of a
// surface's palette. Greying replaces each colour by a grey of about the
// same brightness; the colours from before the first greying come back.
class T3DChartSeriesObiektSzarujacy {
 public:
  T3DChartSeriesObiektSzarujacy() = default;
  T3DChartSeriesObiektSzarujacy(const T3DChartSeriesObiektSzarujacy&) = delete;
  T3DChartSeriesObiektSzarujacy& operator=(const T3DChartSeriesObiektSzarujacy&) = delete;
  virtual ~T3DChartSeriesObiektSzarujacy() = default;

  virtual void SplitColor(vcl::TColor color, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
  virtual vcl::TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Binds a point or surface series (anything else binds nothing) and saves
  // its colours.
  virtual void SetSeries(charts::Series3D* series);
  virtual bool IsNormal();
  virtual void SaveColors();
  virtual void GreyOut();
  virtual void RestoreColors();

  // The grey of a colour: (3R + 6G + B) / 10 on each channel, one less when
  // that division is exact and blue is darker than 2R + 4G (the rounding of
  // the weights 0.3, 0.6 and 0.1 in extended precision).
  vcl::TColor ToGrey(vcl::TColor color);

 private:
  bool greyed_ = false;
  charts::Point3DSeries* point_series_ = nullptr;
  vcl::TColor saved_series_color_ = 0;
  vcl::TColor saved_line_color_ = 0;
  charts::SurfaceSeries* surface_series_ = nullptr;
  vcl::TColor saved_start_color_ = 0;
  vcl::TColor saved_middle_color_ = 0;
  vcl::TColor saved_end_color_ = 0;
};

// Greys every point's own colour of any series, and a list of colours its
// owner draws with.
class T3DChartSeriesObiektSzarujacyPrzezValueColor : public T3DChartSeriesObiektSzarujacy {
 public:
  T3DChartSeriesObiektSzarujacyPrzezValueColor() = default;

  void SetSeries(charts::Series3D* series) override;
  bool IsNormal() override;
  void SaveColors() override;
  void GreyOut() override;
  void RestoreColors() override;
  // The owner's list; it stays the owner's.
  virtual void SetColorList(std::vector<vcl::TColor>* colors);

 private:
  bool greyed_ = false;
  charts::Series3D* series_ = nullptr;
  std::vector<vcl::TColor> saved_point_colors_;
  std::vector<vcl::TColor> saved_list_colors_;
  std::vector<vcl::TColor>* color_list_ = nullptr;
};

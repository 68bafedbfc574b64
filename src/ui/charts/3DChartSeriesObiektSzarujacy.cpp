/*
 * Turns the colours of a 3-D series into greys and back again, working from copies kept in the
 * object. One class handles the colours a point or surface series has as a whole, the derived one
 * the colour of each point and a list held by its owner. GreyOut copies the current colours first
 * and writes the ToGrey value of each; RestoreColors writes the copies back. Each class has its
 * own flag for being greyed, which GreyOut sets and RestoreColors clears.
 */
#include "ui/charts/3DChartSeriesObiektSzarujacy.h"

#include "ui/charts/Chart3D.h"

void T3DChartSeriesObiektSzarujacy::SplitColor(vcl::TColor color, std::uint8_t& red, std::uint8_t& green,
                                               std::uint8_t& blue) {
  // Red sits in the lowest byte, then green, then blue; anything above the low 24 bits is dropped.
  red = static_cast<std::uint8_t>(color & 0xFF);
  green = static_cast<std::uint8_t>((color >> 8) & 0xFF);
  blue = static_cast<std::uint8_t>((color >> 16) & 0xFF);
}

vcl::TColor T3DChartSeriesObiektSzarujacy::MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return red + green * 256 + blue * 65536;
}

vcl::TColor T3DChartSeriesObiektSzarujacy::ToGrey(vcl::TColor color) {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  SplitColor(color, red, green, blue);
  // White gives 2550, which divides exactly, and 255 is below 2 * 255 + 4 * 255, so its grey is
  // 254 and not 255. Black stays 0, because its blue is not below 0.
  const int weighted = 3 * red + 6 * green + blue;
  int level = weighted / 10;
  if (weighted % 10 == 0 && blue < 2 * red + 4 * green) --level;
  if (level < 0) level = 0;
  const auto grey = static_cast<std::uint8_t>(level);
  return MakeColor(grey, grey, grey);
}

void T3DChartSeriesObiektSzarujacy::SetSeries(charts::Series3D* series) {
  // A cast that does not fit gives null, and the other methods skip a null pointer. Saving at once
  // lets RestoreColors run before a first GreyOut without changing the colours to the initial
  // zeros.
  point_series_ = dynamic_cast<charts::Point3DSeries*>(series);
  surface_series_ = dynamic_cast<charts::SurfaceSeries*>(series);
  SaveColors();
}

bool T3DChartSeriesObiektSzarujacy::IsNormal() {
  return !greyed_;
}

void T3DChartSeriesObiektSzarujacy::SaveColors() {
  if (point_series_) {
    saved_series_color_ = point_series_->GetColor();
    saved_line_color_ = point_series_->GetLineColor();
  }
  if (surface_series_) {
    saved_start_color_ = surface_series_->GetStartColor();
    saved_middle_color_ = surface_series_->GetMidColor();
    saved_end_color_ = surface_series_->GetEndColor();
  }
}

void T3DChartSeriesObiektSzarujacy::GreyOut() {
  // A second call would save the greys over the original colours.
  if (greyed_) return;
  SaveColors();
  greyed_ = true;
  if (point_series_) {
    point_series_->SetColor(ToGrey(saved_series_color_));
    point_series_->SetLineColor(ToGrey(saved_line_color_));
  }
  if (surface_series_) {
    surface_series_->SetPalette(ToGrey(saved_start_color_), ToGrey(saved_middle_color_), ToGrey(saved_end_color_));
  }
}

void T3DChartSeriesObiektSzarujacy::RestoreColors() {
  if (point_series_) {
    point_series_->SetColor(saved_series_color_);
    point_series_->SetLineColor(saved_line_color_);
  }
  if (surface_series_) surface_series_->SetPalette(saved_start_color_, saved_middle_color_, saved_end_color_);
  greyed_ = false;
}

void T3DChartSeriesObiektSzarujacyPrzezValueColor::SetSeries(charts::Series3D* series) {
  // Colours of the previous series must not reach the new one: with the copy empty, the size check
  // in RestoreColors fails for a series that has points.
  saved_point_colors_.clear();
  series_ = series;
}

bool T3DChartSeriesObiektSzarujacyPrzezValueColor::IsNormal() {
  return !greyed_;
}

void T3DChartSeriesObiektSzarujacyPrzezValueColor::SetColorList(std::vector<vcl::TColor>* colors) {
  color_list_ = colors;
}

void T3DChartSeriesObiektSzarujacyPrzezValueColor::SaveColors() {
  if (series_) {
    const auto count = static_cast<std::size_t>(series_->Count());
    saved_point_colors_.resize(count, 0);
    for (std::size_t i = 0; i < count; ++i) saved_point_colors_[i] = series_->GetValueColor(static_cast<int>(i));
  }
  if (color_list_) saved_list_colors_ = *color_list_;
}

void T3DChartSeriesObiektSzarujacyPrzezValueColor::GreyOut() {
  if (greyed_) return;
  SaveColors();
  greyed_ = true;
  if (series_) {
    for (int i = 0; i < series_->Count(); ++i) {
      series_->SetValueColor(i, ToGrey(saved_point_colors_.at(static_cast<std::size_t>(i))));
    }
  }
  if (color_list_) {
    for (std::size_t i = 0; i < saved_list_colors_.size(); ++i) color_list_->at(i) = ToGrey(saved_list_colors_[i]);
  }
}

void T3DChartSeriesObiektSzarujacyPrzezValueColor::RestoreColors() {
  // Colours are matched by index, so they go back only if the count is unchanged: 10 saved colours
  // are not written to 11 points. The owner's list is checked likewise.
  if (series_ && static_cast<std::size_t>(series_->Count()) == saved_point_colors_.size()) {
    for (int i = 0; i < series_->Count(); ++i) {
      series_->SetValueColor(i, saved_point_colors_[static_cast<std::size_t>(i)]);
    }
  }
  if (color_list_ && color_list_->size() == saved_list_colors_.size()) *color_list_ = saved_list_colors_;
  greyed_ = false;
}

#pragma once

#include <string_view>

#include "ui/vcl/Color.h"

namespace charts {

// The look of a 3-D chart design: the chart's background, the gradient of
// its walls (top to bottom), the grid lines, the axis lines and the texts.
struct ChartTheme {
  std::string_view name;
  vcl::TColor background;
  vcl::TColor wall_top;
  vcl::TColor wall_bottom;
  bool grid_visible;
  vcl::TColor grid_color;
  vcl::TColor axis_color;
  vcl::TColor text_color;
};

// The map chart's designs: five the program options choose from
// ("THEME_0" … "THEME_4"), the 2-D view's ("THEME_2D") and the background
// of the surface views ("THEME_3D_BG", the same design as "THEME_3").
inline constexpr ChartTheme kChartThemes[] = {
    // Light-cyan to silver walls, no grid lines.
    {"THEME_0", vcl::clBtnFace, 0xFFFFE0, vcl::clSilver, false, vcl::clGray, vcl::clBlack, vcl::clBlack},
    // As THEME_0 with grey grid lines.
    {"THEME_1", vcl::clBtnFace, 0xFFFFE0, vcl::clSilver, true, vcl::clGray, vcl::clBlack, vcl::clBlack},
    // Plain button-face walls, silver grid lines.
    {"THEME_2", vcl::clBtnFace, vcl::clBtnFace, vcl::clBtnFace, true, vcl::clSilver, vcl::clBlack, vcl::clBlack},
    // Black walls, dark grey grid lines, grey axis lines.
    {"THEME_3", vcl::clBtnFace, vcl::clBlack, vcl::clBlack, true, 0x404040, vcl::clGray, vcl::clBlack},
    // As THEME_3 on a black chart background.
    {"THEME_4", vcl::clBlack, vcl::clBlack, vcl::clBlack, true, 0x404040, vcl::clGray, vcl::clWhite},
    // The 2-D view: a button-face back wall with grid lines.
    {"THEME_2D", vcl::clBtnFace, vcl::clBtnFace, vcl::clBtnFace, true, vcl::clSilver, vcl::clBlack, vcl::clBlack},
    // The surface views' background: the design of THEME_3.
    {"THEME_3D_BG", vcl::clBtnFace, vcl::clBlack, vcl::clBlack, true, 0x404040, vcl::clGray, vcl::clBlack},
};

// The design of that name, null when there is none.
constexpr const ChartTheme* FindChartTheme(std::string_view name) {
  for (const ChartTheme& theme : kChartThemes) {
    if (theme.name == name) return &theme;
  }
  return nullptr;
}

}  // namespace charts

// Greying of the 3-D chart's series: the grey of a colour, and the colours
// that come back.
#include <gtest/gtest.h>

#include <vector>

#include "ui/charts/3DChartSeriesObiektSzarujacy.h"
#include "ui/charts/Chart3D.h"

namespace {

// Packs red into the lowest byte, then green, then blue, so Rgb(0, 0, 255) is 0xFF0000. Nothing is
// clamped: a component above 255 would carry into the next one.
vcl::TColor Rgb(int r, int g, int b) {
  return r + g * 256 + b * 65536;
}

// The expected levels follow (3R + 6G + B) / 10 with the fraction cut off, and one less when the
// sum divides evenly by 10 and blue is below 2R + 4G. White gives 2550, so 255 becomes 254; pure
// red gives 765, so 76 with no step down. Black has an even sum too, but its blue is not below 0,
// so it stays 0.
TEST(GreyingTest, GreyKeepsBrightnessWithTheRoundingOfTheWeights) {
  T3DChartSeriesObiektSzarujacy greying;
  const struct {
    vcl::TColor colour;
    int level;
  } cases[] = {
      {Rgb(255, 255, 255), 254},
      {Rgb(100, 100, 100), 99},
      {Rgb(1, 1, 1), 0},
      {Rgb(0, 255, 0), 152},
      {Rgb(255, 0, 0), 76},
      {Rgb(0, 0, 255), 25},
      {Rgb(0, 0, 0), 0},
      {charts::clNone, 254},
      // 3·10 + 6·20 + 30 = 180, a multiple of 10, but blue is not darker
      // than 2R + 4G = 100: no step down.
      {Rgb(10, 20, 130), 28},
  };
  // std::hex makes a failure print the colour with its bytes in the order blue, green, red.
  for (const auto& c : cases) {
    EXPECT_EQ(greying.ToGrey(c.colour), Rgb(c.level, c.level, c.level)) << std::hex << c.colour;
  }
}

TEST(GreyingTest, PointSeriesAndSurfaceGetTheirColoursBack) {
  charts::Chart3D chart(nullptr, 96);
  charts::Point3DSeries* points = chart.AddPointSeries("points");
  points->SetColor(vcl::clRed);
  points->SetLineColor(vcl::clBlue);
  charts::SurfaceSeries* surface = chart.AddSurfaceSeries("surface");
  // The middle colour is clNone on purpose: it greys to 254 just as white does, so only a saved
  // copy can bring it back as clNone.
  surface->SetPalette(vcl::clWhite, charts::clNone, vcl::clGreen);

  T3DChartSeriesObiektSzarujacy point_greying;
  point_greying.SetSeries(points);
  T3DChartSeriesObiektSzarujacy surface_greying;
  surface_greying.SetSeries(surface);

  point_greying.GreyOut();
  point_greying.GreyOut();  // the second saves nothing: the greys are never taken for colours
  surface_greying.GreyOut();
  EXPECT_FALSE(point_greying.IsNormal());
  EXPECT_EQ(points->GetColor(), Rgb(76, 76, 76));
  EXPECT_EQ(points->GetLineColor(), Rgb(25, 25, 25));
  EXPECT_EQ(surface->GetStartColor(), Rgb(254, 254, 254));
  EXPECT_EQ(surface->GetMidColor(), Rgb(254, 254, 254));
  EXPECT_EQ(surface->GetEndColor(), Rgb(76, 76, 76));  // green 128: 6·128 = 768 → 76

  point_greying.RestoreColors();
  surface_greying.RestoreColors();
  EXPECT_TRUE(point_greying.IsNormal());
  EXPECT_EQ(points->GetColor(), vcl::clRed);
  EXPECT_EQ(points->GetLineColor(), vcl::clBlue);
  EXPECT_EQ(surface->GetMidColor(), charts::clNone);
  EXPECT_EQ(surface->GetEndColor(), vcl::clGreen);
}

TEST(GreyingTest, ValueColoursComeBackOnlyWhileThePointCountHolds) {
  charts::Chart3D chart(nullptr, 96);
  charts::SurfaceSeries* surface = chart.AddSurfaceSeries("surface");
  surface->Add(0, 0, 0, vcl::clRed);
  surface->Add(1, 0, 0, vcl::clWhite);
  std::vector<vcl::TColor> palette = {vcl::clRed, vcl::clLime};

  T3DChartSeriesObiektSzarujacyPrzezValueColor greying;
  greying.SetSeries(surface);
  // The list is passed by pointer and greyed in place, so the vector has to outlive its use by the
  // greying object.
  greying.SetColorList(&palette);
  greying.GreyOut();
  EXPECT_EQ(surface->GetValueColor(0), Rgb(76, 76, 76));
  EXPECT_EQ(surface->GetValueColor(1), Rgb(254, 254, 254));
  EXPECT_EQ(palette[1], Rgb(152, 152, 152));

  // The surface now has three points against the two it had when greyed, while the palette keeps
  // its two entries; each is judged by its own count.
  surface->Add(2, 0, 0, vcl::clBlue);
  greying.RestoreColors();
  // The state returns to normal even though the surface's value colours were not put back.
  EXPECT_TRUE(greying.IsNormal());
  EXPECT_EQ(surface->GetValueColor(0), Rgb(76, 76, 76));  // count changed: left grey
  EXPECT_EQ(palette[0], vcl::clRed);                      // the list did not change: restored
  EXPECT_EQ(palette[1], vcl::clLime);
}

}  // namespace

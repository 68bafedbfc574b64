/*
 * Controls the oscilloscope: it describes the 49 channels in tables that share one keeper index,
 * binds the keepers to a model, adds live samples to the chart and the recording, and answers the
 * chart, the scroll bar and the buttons. SetControls must come before SetVirtualVexo, whose first
 * call wires the events and resets the view. LiveWlaczony gates sampling and Odtwarzanie marks
 * playback, and many handlers choose their path by these two. The view methods share the window
 * width, the zoom flag and one remembered view, which undoing a zoom brings back.
 */
#include "ui/oscilloscope/GuiOscyloskop.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/oscilloscope/CzytnikPlikuOscyloskopu.h"
#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/CursorTool.h"
#include "ui/charts/Series.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/foundation/EngineText.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/vcl/Application.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/ScrollBar.h"

namespace osc = vexo::oscilloscope;

namespace vexo::oscilloscope {

namespace {

constexpr const char* kKeyChartHint = "1500";
// The file-type list of the open and save dialogs.
constexpr const char* kKeyRecordingFilter = "1550";
// The extension of the recordings the dialogs save and open.
constexpr const char* kRecordingExtension = "*.osc";
// A recording, or a copy of a recorder file, that could not be saved.
constexpr const char* kKeyFileNotSaved = "804";

// clang-format off
// Indexed by Keeper: series, colour, width, dashed, dotted, flat ends, line hidden, active at start.
const std::array<ChannelLook, kKeeperCount> kLooks{{
    {"WykresCisnGazu", vcl::clGreen, 1, false, false, false, false, true},
    {"WykresCisnMAP", vcl::clOlive, 1, false, false, false, false, true},
    {"WykresLambda1", vcl::clFuchsia, 1, false, false, false, false, true},
    {"WykresLambda2", vcl::clPurple, 1, false, false, false, false, true},
    {"WykresZasilanie", vcl::clOlive, 1, false, false, false, false, true},
    {"WykresTempGazu", vcl::clMaroon, 1, false, false, false, false, true},
    {"WykresTempReduktora", vcl::RGBToColor(255, 128, 64), 1, false, false, false, false, true},
    {"WykresRPM", vcl::clRed, 1, false, false, false, false, true},
    {"WykresObciazenie", vcl::clTeal, 1, false, false, false, false, false},
    {"WykresFakeLine", vcl::clBlack, 1, false, false, false, true, true},
    {"WykresPracaNaGazie", vcl::clGreen, 8, false, false, true, false, true},
    {"WykresCzasBenz1", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz2", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz3", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz4", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz5", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz6", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz7", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasBenz8", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz1", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz2", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz3", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz4", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz5", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz6", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz7", vcl::clRed, 1, false, false, true, false, true},
    {"WykresCzasGaz8", vcl::clRed, 1, false, false, true, false, true},
    {"WykresPodgrzewanieWlaczone", vcl::clRed, 5, false, false, true, false, true},
    {"WykresOproznianieWlaczone", vcl::clBlue, 3, false, false, true, false, true},
    {"WykresOBD_IloscBledow", vcl::clRed, 2, false, true, true, false, false},
    {"WykresOBD_PetlaZamknieta", vcl::RGBToColor(254, 223, 10), 4, false, true, false, false, false},
    {"WykresOBD_STFT_B1", vcl::RGBToColor(150, 150, 150), 1, true, false, true, false, false},
    {"WykresOBD_LTFT_B1", vcl::clBlack, 1, true, false, true, false, false},
    {"WykresOBD_KorekcjaWypadkowa_B1", vcl::clBlack, 1, true, false, true, false, false},
    {"WykresOBD_STFT_B2", vcl::clRed, 1, true, false, true, false, false},
    {"WykresOBD_LTFT_B2", vcl::clRed, 1, true, false, true, false, false},
    {"WykresOBD_KorekcjaWypadkowa_B2", vcl::clRed, 1, true, false, true, false, false},
    {"WykresOBD_Obroty", vcl::RGBToColor(255, 128, 0), 1, true, false, true, false, false},
    {"WykresOBD_Aktywnosc", vcl::RGBToColor(232, 232, 0), 1, true, false, true, false, false},
    {"WykresSTFT_B1", vcl::RGBToColor(232, 232, 0), 1, true, false, true, false, false},
    {"WykresLTFT_B1", vcl::RGBToColor(198, 198, 0), 1, true, false, true, false, false},
    {"WykresSTFT_B2", vcl::clRed, 1, true, false, true, false, false},
    {"WykresLTFT_B2", vcl::clRed, 1, true, false, true, false, false},
    {"WykresNDR4_STFT", vcl::RGBToColor(232, 232, 0), 1, true, false, true, false, false},
    {"WykresNDR4_Odchylka", vcl::RGBToColor(232, 232, 0), 1, true, false, true, false, false},
    {"WykresNDR4_WymuszonaPracaNaBenzynie", vcl::RGBToColor(232, 232, 0), 8, false, false, true, false, true},
    {"WykresNDR4_wTrybieOpenLoop", vcl::clBlack, 1, true, false, true, true, false},
    {"WykresNDR4_OczekiwanieNaRozgrzanieSilnika", vcl::clBlack, 1, true, false, true, true, false},
    {"WykresNDR4_OdchylkaPoprawna", vcl::clBlack, 1, true, false, true, true, false},
}};

// Where each keeper lives: group (0 controller, 1 OBD, 2 NDR4) and row.
struct KeeperPlace {
  int group;
  int row;
};
// Listed in keeper order, which is not the order of the rows: WykresZasilanie, the fifth keeper,
// lives in row 5 and WykresTempGazu, the sixth, in row 4. Each pair may appear only once, or two
// channels would share one keeper and the later series, parameter and name would replace the
// earlier.
constexpr KeeperPlace kPlaces[kKeeperCount] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 5}, {0, 4}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10},
    {0, 11}, {0, 12}, {0, 13}, {0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18},
    {0, 19}, {0, 20}, {0, 21}, {0, 22}, {0, 23}, {0, 24}, {0, 25}, {0, 26},
    {0, 27}, {0, 28},
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 0},
    {1, 10}, {1, 11}, {1, 12}, {1, 13},
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5},
};

// The parameter bound to each keeper; 0 for the time base.
constexpr int kParameters[kKeeperCount] = {
    1050, 1051, 1040, 1041, 1080, 1111, 1110, 1030, 719, 0, 1310,
    1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
    1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028,
    225, 1340,
    651, 686, 653, 654, 665, 660, 661, 666, 655, 680,
    800, 801, 803, 804,
    806, 807, 811, 821, 827, 808,
};

// A channel's name: parts joined as they stand; a part starting with '@'
// is the text of the translation key after it. The words that many names
// share:
constexpr const char* kPressure = "@601";
constexpr const char* kTemperature = "@625";
constexpr const char* kVoltage = "@630";
constexpr const char* kInjectionTime = "@610";
constexpr const char* kPetrol = "@611_V0";
constexpr const char* kGas = "@612_V0";
constexpr const char* kNdr4 = "@1812";
constexpr const char* kObd = "@1900";
constexpr const char* kStft = "@1911";
constexpr const char* kLtft = "@1912";
constexpr const char* kTotalCorrection = "@1914";
// "Bank", joined to the bank's digit.
constexpr const char* kBank = "@1915_1";

// Read by keeper index without a bounds check, so it needs one entry for each keeper, in the same
// order as the other tables. An empty entry gives an empty name; the two keepers that have one,
// the time base and the last NDR4 keeper, also get DoWyszukiwania cleared.
const std::vector<std::vector<const char*>> kNames = {
    {kPressure, " ", "@602"}, {kPressure, " ", "@603"}, {kVoltage, " ", "@631"}, {kVoltage, " ", "@632"},
    {kVoltage, " ", "@633"}, {kTemperature, " ", "@626"}, {kTemperature, " ", "@627"}, {"@640"}, {"@660", " [%]"}, {},
    {"@1564"},
    {kInjectionTime, " ", kPetrol, " 1"}, {kInjectionTime, " ", kPetrol, " 2"}, {kInjectionTime, " ", kPetrol, " 3"},
    {kInjectionTime, " ", kPetrol, " 4"}, {kInjectionTime, " ", kPetrol, " 5"}, {kInjectionTime, " ", kPetrol, " 6"},
    {kInjectionTime, " ", kPetrol, " 7"}, {kInjectionTime, " ", kPetrol, " 8"},
    {kInjectionTime, " ", kGas, " 1"}, {kInjectionTime, " ", kGas, " 2"}, {kInjectionTime, " ", kGas, " 3"},
    {kInjectionTime, " ", kGas, " 4"}, {kInjectionTime, " ", kGas, " 5"}, {kInjectionTime, " ", kGas, " 6"},
    {kInjectionTime, " ", kGas, " 7"}, {kInjectionTime, " ", kGas, " 8"},
    {"@62"}, {"@64"},
    {kObd, " - ", "@1910"},
    {kObd, " - ", "@1930_1"},
    {kObd, " - ", kStft, " ", kBank, "1"},
    {kObd, " - ", kLtft, " ", kBank, "1"},
    {kObd, " - ", kTotalCorrection, " ", kBank, "1"},
    {kObd, " - ", kStft, " ", kBank, "2"},
    {kObd, " - ", kLtft, " ", kBank, "2"},
    {kObd, " - ", kTotalCorrection, " ", kBank, "2"},
    {kObd, " - ", "@1913"},
    {kObd, " - ", "@1925_1"},
    {kStft, " ", kBank, "1"}, {kLtft, " ", kBank, "1"},
    {kStft, " ", kBank, "2"}, {kLtft, " ", kBank, "2"},
    {kNdr4, " - ", kStft}, {kNdr4, " - ", "@1823"}, {kNdr4, " - ", "@1835"}, {kNdr4, " - M2"},
    {kNdr4, " - ", "@1916"}, {},
};
// clang-format on

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// Greys have no hue, so they get this fixed one: 240 * 2 / 3 = 160.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// Each value runs from 0 to kHlsMax. The hue is a circle of 240 steps with red at 0, green at 80
// and blue at 160, so a sixth of it is 40.
struct Hls {
  int h;
  int l;
  int s;
};

// nearbyint follows the current rounding mode, by default nearest with ties to even: 2.5 gives 2
// and 3.5 gives 4.
int RoundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// Works in whole numbers except for the lightness. A TColor keeps red in its lowest byte, then
// green, then blue. As an example, clGreen (0, 128, 0) comes out as hue 80, lightness 61 and
// saturation 240.
Hls ColorToHls(vcl::TColor color) {
  const vcl::TColor rgb = vcl::ColorToRGB(color);
  const int r = rgb & 0xFF;
  const int g = (rgb >> 8) & 0xFF;
  const int b = (rgb >> 16) & 0xFF;
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  Hls hls{};
  // The added kRgbMax is one half after the division, so the ties matter: white gives 240.5 and
  // black 0.5, which round to the even 240 and 0, the exact ends of the scale.
  hls.l = RoundHalfEven(((max + min) * kHlsMax + kRgbMax) / (2.0 * kRgbMax));
  // Greys must leave here, because span is zero for them and is a divisor below. Black and white
  // leave too, which keeps the saturation's divisors above zero.
  if (max == min) {
    hls.s = 0;
    hls.h = kUndefinedHue;
    return hls;
  }
  const int sum = max + min;
  const int span = max - min;
  // Saturation is the span measured against the widest span possible at this lightness: sum in the
  // dark half, 510 - sum in the light half. Half of the divisor is added first so that the
  // whole-number division rounds to nearest.
  if (hls.l <= kHlsMax / 2) {
    hls.s = (span * kHlsMax + sum / 2) / sum;
  } else {
    hls.s = (span * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
  }
  // Each delta tells how far a component lies below the largest one, from 0 for the largest to 40
  // for the smallest.
  const int r_delta = ((max - r) * (kHlsMax / 6) + span / 2) / span;
  const int g_delta = ((max - g) * (kHlsMax / 6) + span / 2) / span;
  const int b_delta = ((max - b) * (kHlsMax / 6) + span / 2) / span;
  // The largest component picks the third of the circle and the other two shift the hue within it.
  // For clGreen that is 80 + 40 - 40 = 80. On a tie the first test wins, so yellow takes the red
  // branch and gets 40 - 0 = 40.
  if (r == max) {
    hls.h = b_delta - g_delta;
  } else if (g == max) {
    hls.h = kHlsMax / 3 + r_delta - b_delta;
  } else {
    hls.h = 2 * kHlsMax / 3 + g_delta - r_delta;
  }
  // The red branch can go below zero: fuchsia gives 0 - 40, which wraps round to 200.
  if (hls.h < 0) hls.h += kHlsMax;
  if (hls.h > kHlsMax) hls.h -= kHlsMax;
  return hls;
}

// Gives one colour component for a hue: it climbs from n1 to n2 over the first 40 steps, stays at
// n2 up to 120, falls back to n1 by 160 and stays there. HlsToColor calls it with the hue shifted
// by 80 either way, so a single wrap is enough. Between 0 and 120, hue 20 gives (120 * 20 + 20) /
// 40 = 60.
int HueToRgb(int n1, int n2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue < kHlsMax / 6) return n1 + (((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6));
  if (hue < kHlsMax / 2) return n2;
  if (hue < kHlsMax * 2 / 3) return n1 + (((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6));
  return n1;
}

// Turns a hue, lightness and saturation back into a colour. The whole-number steps make the way
// there and back inexact: clGreen becomes (80, 61, 240), magic2 is 122, and the green component
// returns as (122 * 255 + 120) / 240 = 130 instead of 128.
vcl::TColor HlsToColor(int h, int l, int s) {
  int r = 0;
  int g = 0;
  int b = 0;
  if (s == 0) {
    r = g = b = l * kRgbMax / kHlsMax;
  } else {
    // magic2 is the level of the strongest component and magic1 that of the weakest, placed evenly
    // about the lightness.
    const int magic2 =
        l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
    const int magic1 = 2 * l - magic2;
    r = (HueToRgb(magic1, magic2, h + kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
    g = (HueToRgb(magic1, magic2, h) * kRgbMax + kHlsMax / 2) / kHlsMax;
    b = (HueToRgb(magic1, magic2, h - kHlsMax / 3) * kRgbMax + kHlsMax / 2) / kHlsMax;
  }
  // The clamp keeps each component within its byte, even for a lightness above 240 passed in
  // through ZmienJasnosc.
  return vcl::RGBToColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

}  // namespace

const std::array<ChannelLook, kKeeperCount>& ChannelLooks() {
  return kLooks;
}

}  // namespace vexo::oscilloscope

// The program-wide controller, returned by reference so that the frame can set and reset it. It is
// empty until a frame has been built and again after that frame is gone, so callers must check it.
boost::shared_ptr<TGuiOscyloskop>& GuiOscyloskop() {
  static boost::shared_ptr<TGuiOscyloskop> instance;
  return instance;
}

// CzytnikRejestratora is made from the recorder in services_, not from the parameter, which has
// been moved from by then. This relies on services_ being declared before it in the class.
TGuiOscyloskop::TGuiOscyloskop(osc::OscilloscopeServices services)
    : services_(std::move(services)), CzytnikRejestratora(services_.recorder) {
  // The timers stay off until a mouse press on a window button or at the chart's edge starts them.
  for (TImprovedVCLTimer* timer : {&TimerZwieksz, &TimerZmniejsz, &TimerPrzewijania}) {
    timer->SetEnabled(false);
    timer->SetInterval(100);
  }
  TimerZwieksz.OnTimer = TNotifyEvent(this, &TGuiOscyloskop::TimerZwiekszTick);
  TimerZmniejsz.OnTimer = TNotifyEvent(this, &TGuiOscyloskop::TimerZmniejszTick);
  TimerPrzewijania.OnTimer = TNotifyEvent(this, &TGuiOscyloskop::AutoScrollTick);
  SaveDialog = std::make_unique<vcl::SaveDialog>();
  OpenDialog = std::make_unique<vcl::OpenDialog>();

  Opiekunowie.reserve(osc::kKeeperCount);
  const auto displays = osc::KeeperDisplays();
  for (int k = 0; k < osc::kKeeperCount; ++k) {
    const osc::KeeperPlace place = osc::kPlaces[k];
    // The three groups are arrays of different keeper types, so each address is cast to the common
    // base. Opiekunowie thus holds plain pointers into this object's own arrays, in keeper order;
    // it does not own them, and they are valid only as long as this object.
    TOpiekunWykresu* keeper = place.group == 0   ? static_cast<TOpiekunWykresu*>(&OpiekunowieSterownika[place.row])
                              : place.group == 1 ? static_cast<TOpiekunWykresu*>(&OpiekunowieOBD[place.row])
                                                 : static_cast<TOpiekunWykresu*>(&OpiekunowieNDR4[place.row]);
    keeper->Skala = displays[k].scale;
    keeper->Przesuniecie = displays[k].offset;
    Opiekunowie.push_back(keeper);
  }
  // The time base has an empty name and parameter 0, so it is not a channel to search on.
  Opiekun(osc::kWykresFakeLine).DoWyszukiwania = false;
}

TGuiOscyloskop::~TGuiOscyloskop() {
  // The handlers point at this object, so each timer is stopped first and then loses its handler.
  for (TImprovedVCLTimer* timer : {&TimerZwieksz, &TimerZmniejsz, &TimerPrzewijania}) {
    timer->SetEnabled(false);
    timer->OnTimer = TNotifyEvent();
  }
}

// Only stores the controls; their events are connected by the first SetVirtualVexo. The buttons
// come by position, in the order of the frame's design table.
void TGuiOscyloskop::SetControls(charts::Chart* chart, const std::vector<charts::Series*>& series,
                                 charts::CursorTool* cursor, const std::array<TQZVexoBitBtn*, 9>& buttons,
                                 vcl::ScrollBar* scroll_bar) {
  ChartOscyloskop = chart;
  // With fewer series than keepers the remaining keepers are left as they are, which is one reason
  // why other methods test Wykres before using it.
  for (int k = 0; k < osc::kKeeperCount && k < static_cast<int>(series.size()); ++k) Opiekun(k).Wykres = series[k];
  KursorOscyloskopu = cursor;
  ButtonPlay = buttons[0];
  ButtonStop = buttons[1];
  ButtonRec = buttons[2];
  ButtonEject = buttons[3];
  ButtonZmniejsz = buttons[4];
  ButtonZwieksz = buttons[5];
  ButtonLupka = buttons[6];
  ButtonSearchWTyl = buttons[7];
  ButtonSearchWPrzod = buttons[8];
  ScrollBar = scroll_bar;
}

// --- Model binding -------------------------------------------------------

void TGuiOscyloskop::WireEvents() {
  ChartOscyloskop->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ChartOscyloskopClick));
  ChartOscyloskop->SetOnMouseDown(vcl::MouseEvent(this, &TGuiOscyloskop::ChartOscyloskopMouseDown));
  ChartOscyloskop->SetOnMouseUp(vcl::MouseEvent(this, &TGuiOscyloskop::ChartOscyloskopMouseUp));
  ChartOscyloskop->SetOnScroll(vcl::NotifyEvent(this, &TGuiOscyloskop::ChartOscyloskopScroll));
  ChartOscyloskop->SetOnZoom(vcl::NotifyEvent(this, &TGuiOscyloskop::ChartOscyloskopZoom));
  ChartOscyloskop->SetOnUndoZoom(vcl::NotifyEvent(this, &TGuiOscyloskop::ChartOscyloskopUndoZoom));
  ChartOscyloskop->SetOnMouseMove(charts::MouseMoveEvent(this, &TGuiOscyloskop::ChartOscyloskopMouseMove));
  ScrollBar->SetOnChange(vcl::NotifyEvent(this, &TGuiOscyloskop::ScrollBarChange));
  // These replace the steps set by the frame. AutoScrollTick moves by the small step, so it also
  // sets how fast the chart scrolls while the mouse is held at its edge.
  ScrollBar->SetLargeChange(20);
  ScrollBar->SetSmallChange(5);
  ButtonPlay->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonPlayClick));
  ButtonStop->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonStopClick));
  ButtonRec->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonRecClick));
  ButtonEject->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonEjectClick));
  ButtonZmniejsz->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonZmniejszClick));
  ButtonZwieksz->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonZwiekszClick));
  // Holding a window button repeats its step; the connections end with the
  // buttons, and the frame releases this controller before its buttons go.
  QObject::connect(ButtonZmniejsz, &QAbstractButton::pressed, ButtonZmniejsz, [this] { ButtonZmniejszMouseDown(); });
  QObject::connect(ButtonZmniejsz, &QAbstractButton::released, ButtonZmniejsz, [this] { ButtonZmniejszMouseUp(); });
  QObject::connect(ButtonZwieksz, &QAbstractButton::pressed, ButtonZwieksz, [this] { ButtonZwiekszMouseDown(); });
  QObject::connect(ButtonZwieksz, &QAbstractButton::released, ButtonZwieksz, [this] { ButtonZwiekszMouseUp(); });
  ButtonLupka->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonLupkaClick));
  ButtonSearchWTyl->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonSearchWTylClick));
  ButtonSearchWPrzod->SetOnClick(vcl::NotifyEvent(this, &TGuiOscyloskop::ButtonSearchWPrzodClick));
}

// The first call also sets the controls up; each call then points the keepers at the given model,
// which may be null.
void TGuiOscyloskop::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // This part must run once only: the connections WireEvents makes for pressed and released would
  // pile up with each new model.
  if (!Skonfigurowany) {
    Skonfigurowany = true;
    ButtonZmniejsz->SetEnabled(false);
    ButtonZwieksz->SetEnabled(false);
    // The default colours are used only if no caller has chosen others yet. ShowCzasyWtrysku sets
    // the flag, so both calls must stay under this one test; tested separately, the second would
    // be skipped.
    if (!CzasyWtryskuUstawione) {
      const std::vector<bool> all(8, true);
      ShowCzasyWtryskuGazu(all, vcl::clGreen);
      ShowCzasyWtryskuBenzyny(all, vcl::clBlue);
    }
    WireEvents();
    ResetWidoku();
    KursorOscyloskopu->SetActive(false);
    SetSearchButtonsVisible(false);
  }
  StrukturaLive.Open("");
  VirtualVexo = model;
  ChartOscyloskop->SetHint(vexo::ToQString(TranslateKey(osc::kKeyChartHint)));
  for (int k = 0; k < osc::kKeeperCount; ++k) Opiekun(k).SetNumerParametru(osc::kParameters[k]);
  // Cleared first, so that without a model it does not go on referring to the previous one's
  // parameter. AddProbka passes it along with each sample.
  ParamAktywnoscNDR4 = nullptr;
  if (model) model->GetScalarParam(osc::kAdaptationModeParam, ParamAktywnoscNDR4);
  // These groups also get the number of a second parameter, shared by the whole group. All the
  // numbers are in place before the loop below hands any keeper its model.
  for (TOpiekunWykresuOBD& keeper : OpiekunowieOBD) keeper.SetNumerParametruAktywnosci(osc::kObdValidParam);
  for (TOpiekunWykresuNDR4& keeper : OpiekunowieNDR4) keeper.SetNumerParametruAktywnosci(osc::kAdaptationModeParam);
  charts::Series* time_base = Opiekun(osc::kWykresFakeLine).Wykres;
  // The time base is in this list as well, so it becomes its own reference series.
  for (TOpiekunWykresu* keeper : Opiekunowie) {
    keeper->WykresOdniesienia = time_base;
    keeper->Init();
    keeper->SetVirtualVexo(model);
  }
  // This is repeated for each model, so making these two channels visible lasts only until the
  // next binding.
  Opiekun(osc::kWykresOBD_KorekcjaWypadkowa_B1).SetVisible(false);
  Opiekun(osc::kWykresOBD_KorekcjaWypadkowa_B2).SetVisible(false);
  NameChannels();
  Opiekun(osc::kWykresNDR4_OdchylkaPoprawna).DoWyszukiwania = false;
  // The search window gets the playback model here, not the one just bound.
  if (search_) search_->SetVirtualVexo(VirtualVexoOdtwarzania);
}

void TGuiOscyloskop::NameChannels() {
  for (int k = 0; k < osc::kKeeperCount; ++k) {
    std::string name;
    // The '@' only marks a key and is skipped: "@660" looks up 660, while " [%]" is joined as it
    // stands. The texts are fetched when this runs, so a later change of language needs another
    // call.
    for (const char* part : osc::kNames[k]) name += part[0] == '@' ? TranslateKey(part + 1) : std::string(part);
    Opiekun(k).Nazwa = name;
  }
}

// --- Channel display -------------------------------------------------------

void TGuiOscyloskop::SetActiveAndColor(int keeper, bool widoczny, vcl::TColor kolor) {
  charts::Series* series = Opiekun(keeper).Wykres;
  // A keeper without a series is passed over.
  if (!series) return;
  series->SetActive(widoczny);
  series->SetColor(kolor);
}

// This and the Show methods after it change only how a series looks; AddPunkty goes on feeding the
// keeper of a hidden channel.
void TGuiOscyloskop::ShowCisnienieGazu(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresCisnGazu, widoczny, kolor);
}
void TGuiOscyloskop::ShowCisnienieMAP(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresCisnMAP, widoczny, kolor);
}
void TGuiOscyloskop::ShowNapiecieLambda1(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresLambda1, widoczny, kolor);
}
void TGuiOscyloskop::ShowNapiecieLambda2(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresLambda2, widoczny, kolor);
}
void TGuiOscyloskop::ShowTemperaturaGazu(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresTempGazu, widoczny, kolor);
}
void TGuiOscyloskop::ShowNapiecieZasilania(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresZasilanie, widoczny, kolor);
}
void TGuiOscyloskop::ShowTemperaturaReduktora(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresTempReduktora, widoczny, kolor);
}
void TGuiOscyloskop::ShowObroty(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresRPM, widoczny, kolor);
}
void TGuiOscyloskop::ShowObciazenie(bool widoczny, vcl::TColor kolor) {
  SetActiveAndColor(osc::kWykresObciazenie, widoczny, kolor);
}

// The lightness is on the scale of 0 to 240, with white at 240. ZmienJasnosc takes its value on
// the same scale.
unsigned short TGuiOscyloskop::JasnoscKoloru(vcl::TColor kolor) {
  return static_cast<unsigned short>(osc::ColorToHls(kolor).l);
}

vcl::TColor TGuiOscyloskop::ZmienJasnosc(vcl::TColor kolor, unsigned short jasnosc) {
  const osc::Hls hls = osc::ColorToHls(kolor);
  return osc::HlsToColor(hls.h, jasnosc, hls.s);
}

// Shows or hides the eight series from first on and gives them shades of one colour, each paler
// than the one before. widoczne needs at least eight entries: at() throws on a shorter vector,
// after the flag and the earlier series have already been changed.
void TGuiOscyloskop::ShowCzasyWtrysku(int first, std::vector<bool> widoczne, vcl::TColor kolor) {
  CzasyWtryskuUstawione = true;
  for (int c = 0; c < 8; ++c) {
    const bool shown = widoczne.at(static_cast<std::size_t>(c));
    if (charts::Series* series = Opiekun(first + c).Wykres) series->SetActive(shown);
  }
  const int lightness = JasnoscKoloru(kolor);
  // Dividing by nine keeps the eighth shade short of white. For clGreen the lightness is 61 and
  // the step (240 - 61) / 9 = 19, so the last series gets 61 + 7 * 19 = 194.
  const int step = (JasnoscKoloru(vcl::clWhite) - lightness) / 9;
  for (int c = 0; c < 8; ++c) {
    charts::Series* series = Opiekun(first + c).Wykres;
    if (!series) continue;
    // The first series takes the colour itself, because even with the lightness unchanged
    // ZmienJasnosc can return a slightly different one.
    series->SetColor(c == 0 ? kolor : ZmienJasnosc(kolor, static_cast<unsigned short>(lightness + c * step)));
  }
}

void TGuiOscyloskop::ShowCzasyWtryskuBenzyny(std::vector<bool> widoczne, vcl::TColor kolor) {
  ShowCzasyWtrysku(osc::kWykresCzasBenz1, std::move(widoczne), kolor);
}

void TGuiOscyloskop::ShowCzasyWtryskuGazu(std::vector<bool> widoczne, vcl::TColor kolor) {
  ShowCzasyWtrysku(osc::kWykresCzasGaz1, std::move(widoczne), kolor);
}

// The result has eight entries in any case, with red in the place of a missing series, so callers
// can index it by injector.
std::vector<vcl::TColor> TGuiOscyloskop::KoloryCzasow(int first) {
  std::vector<vcl::TColor> colors;
  for (int c = 0; c < 8; ++c) {
    charts::Series* series = Opiekun(first + c).Wykres;
    colors.push_back(series ? series->GetColor() : vcl::clRed);
  }
  return colors;
}

std::vector<vcl::TColor> TGuiOscyloskop::GetKoloryCzasowWtryskuBenzyny() {
  return KoloryCzasow(osc::kWykresCzasBenz1);
}

std::vector<vcl::TColor> TGuiOscyloskop::GetKoloryCzasowWtryskuGazu() {
  return KoloryCzasow(osc::kWykresCzasGaz1);
}

// --- Live sampling ---------------------------------------------------------

void TGuiOscyloskop::AddProbka() {
  if (!LiveWlaczony || !ChartOscyloskop) return;
  charts::Series* time_base = Opiekun(osc::kWykresFakeLine).Wykres;
  // The time base's count stands for the number of samples on the chart, and the other series are
  // compared with it below.
  const int n = time_base ? time_base->Count() : 0;
  // Repainting is held back so that the half-shifted series are not drawn; one Refresh shows the
  // finished step.
  ChartOscyloskop->SetAutoRepaint(false);
  if (n >= kProbekNaWykresie) {
    // The window is full: the values move one place toward the start while
    // the X values stay, and the last place takes the new sample.
    for (TOpiekunWykresu* keeper : Opiekunowie) {
      charts::Series* series = keeper->Wykres;
      // A series whose count differs from the time base's is left alone, since shifting it would
      // not line its values up with the others.
      if (series && series->Count() == n) series->ShiftValuesBack();
    }
    for (TOpiekunWykresu* keeper : Opiekunowie) {
      charts::Series* series = keeper->Wykres;
      if (series && series->Count() == n) series->Delete(n - 1);
    }
  }
  // The new sample goes to the first free place. The first one lands on 0, and once the chart is
  // full each lands on the last place, n - 1, which has just been freed.
  AddPunkty(n < kProbekNaWykresie ? n : n - 1);
  ChartOscyloskop->SetAutoRepaint(true);
  ChartOscyloskop->Refresh();
  osc::RecordSample(StrukturaLive, Opiekunowie, ParamAktywnoscNDR4);
}

void TGuiOscyloskop::AddPunkty(int x) {
  for (TOpiekunWykresu* keeper : Opiekunowie) keeper->AddPunkt(static_cast<unsigned int>(x));
}

void TGuiOscyloskop::ClearWykresy() {
  // The time base is cleared too, so its count drops to zero and the next sample starts again at
  // place 0.
  for (TOpiekunWykresu* keeper : Opiekunowie) {
    if (keeper->Wykres) keeper->Wykres->Clear();
  }
}

// Asks for a file and returns its name, or an empty string when the user cancels.
std::string TGuiOscyloskop::ChooseRecording(bool save) {
  vcl::FileDialog& dialog = save ? static_cast<vcl::FileDialog&>(*SaveDialog) : *OpenDialog;
  dialog.SetDefaultExt(osc::kRecordingExtension);
  dialog.SetFilter(vexo::ToQString(TranslateKey(osc::kKeyRecordingFilter)));
  dialog.SetFileName(QString());
  // A dialog_runner_ takes the place of the real dialog, but the name is still read from the
  // dialog object, so the runner has to set it there.
  const bool chosen = dialog_runner_ ? dialog_runner_(save) : dialog.Execute(ChartOscyloskop);
  if (!chosen) return {};
  const QString name = dialog.GetFileName();
  const QString folder = QFileInfo(name).absolutePath();
  // Both dialogs get the folder, so opening starts where the last save went and the other way
  // round.
  SaveDialog->SetInitialDir(folder);
  OpenDialog->SetInitialDir(folder);
  return name.toStdString();
}

// In playback, Play calls StopOdtwarzania and closes the search window without turning sampling on
// here; otherwise it starts a fresh live run. Either way the live recording is reset first.
void TGuiOscyloskop::ButtonPlayClick(QObject*) {
  StrukturaLive.Reset();
  if (Odtwarzanie) {
    StopOdtwarzania();
    if (search_) search_->CloseWindow();
  } else {
    // Set before UndoZoom, because ChartOscyloskopUndoZoom reads it: with sampling on it returns
    // to the start of the chart instead of the remembered view.
    LiveWlaczony = true;
    ChartOscyloskop->UndoZoom();
    ClearWykresy();
  }
}

void TGuiOscyloskop::ButtonStopClick(QObject*) {
  // Only sampling ends: AddProbka returns at once from now on, while the curves and the recorded
  // samples stay for viewing and saving.
  LiveWlaczony = false;
}

// Outside playback this writes the live recording to a file; in playback it copies the recorder
// file being shown.
void TGuiOscyloskop::ButtonRecClick(QObject*) {
  // Playback without a recorder file leaves nothing to copy, so the dialog is not opened.
  if (Odtwarzanie && !StrukturaRejestratora) return;
  const std::string name = ChooseRecording(true);
  if (name.empty()) return;
  if (!Odtwarzanie) {
    ClearWykresy();
    // The map's curves go into the recording for this save only: curves
    // that refused it must not stay, or no header of the recording could be
    // written again (Play, the next sample) and its samples would be lost.
    auto& live = StrukturaLive;
    // std::tie yields references: initializing kept from it copies the four curves, and assigning
    // kept to a later curves() writes them back into the live recording.
    const auto curves = [&live] { return std::tie(live.petrolMapX, live.petrolMapY, live.gasMapX, live.gasMapY); };
    const std::tuple<std::vector<double>, std::vector<double>, std::vector<double>, std::vector<double>> kept =
        curves();
    if (map_chart_) map_chart_->SaveMapyToStruktura(live);
    TCzytnikPlikuOscyloskopu writer;
    if (!writer.SaveToFile(name, &live)) curves() = kept;
    return;
  }
  bool copied = false;
  // copied and told keep the outcomes apart: a failure that RunFileOperation has dealt with needs
  // no second message, while a copy that merely returned false does.
  const bool told = !vcl::RunFileOperation([&] { copied = StrukturaRejestratora->CopyToFile(name); });
  // A copy refused without a failure (onto a file marked read-only) is told
  // as a refused save of a recording is.
  if (!copied && !told && DialogBox) {
    DialogBox->Show(TDialogBox::kError, TranslateKey(osc::kKeyFileNotSaved), vexo::message_box::kOk);
  }
  if (copied) {
    // The copy takes over the source's modification time. The calls with an error code do not
    // throw, and a time that cannot be read or set leaves the copy itself in place.
    std::error_code error;
    const auto stamp = std::filesystem::last_write_time(StrukturaRejestratora->sourceFileName, error);
    if (!error) std::filesystem::last_write_time(name, stamp, error);
  }
}

// --- View ------------------------------------------------------------------

int TGuiOscyloskop::WindowSamples() const {
  // The width now visible, cut to whole samples. It differs from SzerokoscOkna while the chart is
  // zoomed.
  charts::Axis* bottom = ChartOscyloskop->BottomAxis();
  return static_cast<int>(bottom->GetMaximum() - bottom->GetMinimum());
}

void TGuiOscyloskop::SetScrollMax(int max) {
  // A recording shorter than the window would give a negative maximum: 100 samples in a window of
  // 250 give 0, not -150.
  ScrollBar->SetMax(std::max(0, max));
}

void TGuiOscyloskop::SetScrollPosition(int position) {
  ScrollBar->SetPosition(position);
}

void TGuiOscyloskop::ScrollBarChange(QObject*) {
  charts::Axis* bottom = ChartOscyloskop->BottomAxis();
  const int p = ScrollBar->GetPosition();
  // The shift and the width must both be taken before SetMinMax changes the axis. With 200 to 450
  // in view and the bar moved to 300, delta is 100 and w is 250, so the view becomes 300 to 550.
  const double delta = p - bottom->GetMinimum();
  const int w = WindowSamples();
  bottom->SetMinMax(p, p + w);
  if (KursorOscyloskopu->GetActive()) {
    // The cursor moves by the same amount as the axis, so it keeps its place on the screen while
    // its X value changes. Calling this again for the same position gives a delta of 0 and moves
    // nothing.
    const double x = KursorOscyloskopu->GetXValue() + delta;
    KursorOscyloskopu->SetXValue(x);
    // OstatniaPozycjaKursora is shared with the mouse handler, so one X value is not reported by
    // both.
    if (x != OstatniaPozycjaKursora) {
      OstatniaPozycjaKursora = x;
      ZmianaPozycji(x);
    }
  }
  if (StrukturaRejestratora) LoadOknoRejestratora();
  // While zoomed, the remembered view must stay as it was before the zoom, because undoing the
  // zoom returns to it.
  if (!Powiekszony) ZapamietajWidok();
}

void TGuiOscyloskop::ZapamietajWidok() {
  charts::Axis* bottom = ChartOscyloskop->BottomAxis();
  charts::Axis* left = ChartOscyloskop->LeftAxis();
  // ChartOscyloskopUndoZoom reads these slots by number. The bottom axis is stored maximum first
  // and the left axis minimum first.
  ZapamietanyWidok[0] = bottom->GetMaximum();
  ZapamietanyWidok[1] = bottom->GetMinimum();
  ZapamietanyWidok[2] = left->GetMinimum();
  ZapamietanyWidok[3] = left->GetMaximum();
  ZapamietanyWidok[4] = ScrollBar->GetPosition();
}

void TGuiOscyloskop::ChartOscyloskopScroll(QObject*) {
  // Dragging the chart moves the axis itself, and the scroll bar follows it here; a hidden bar is
  // left alone.
  if (!ScrollBar->isHidden()) SetScrollPosition(static_cast<int>(ChartOscyloskop->BottomAxis()->GetMinimum()));
  if (!Powiekszony) ZapamietajWidok();
}

void TGuiOscyloskop::ChartOscyloskopZoom(QObject*) {
  // The flag goes up first, so that a change of the scroll bar started from here does not
  // overwrite the remembered view.
  Powiekszony = true;
  if (!ScrollBar->isHidden()) {
    charts::Axis* bottom = ChartOscyloskop->BottomAxis();
    // A narrower view can scroll further: with 1000 samples and 100 in view the maximum is 900,
    // where a window of 250 had 750. It is raised before the position is set, which may lie beyond
    // the old maximum.
    SetScrollMax(static_cast<int>(std::max(0.0, ZakresProbek - (bottom->GetMaximum() - bottom->GetMinimum()))));
    SetScrollPosition(static_cast<int>(bottom->GetMinimum()));
  }
}

void TGuiOscyloskop::ChartOscyloskopUndoZoom(QObject*) {
  charts::Axis* bottom = ChartOscyloskop->BottomAxis();
  charts::Axis* left = ChartOscyloskop->LeftAxis();
  // With sampling stopped, undoing a zoom brings back the view from before it. Otherwise, below,
  // the chart returns to the first sample at the current window width, and that becomes the
  // remembered view.
  if (Powiekszony && !LiveWlaczony) {
    Powiekszony = false;
    bottom->SetMinMax(ZapamietanyWidok[1], ZapamietanyWidok[0]);
    left->SetMinMax(ZapamietanyWidok[2], ZapamietanyWidok[3]);
    SetScrollPosition(static_cast<int>(ZapamietanyWidok[4]));
    SetScrollMax(ZakresProbek - SzerokoscOkna);
    return;
  }
  Powiekszony = false;
  bottom->SetMinMax(0, SzerokoscOkna);
  left->SetMinMax(0, 5);
  SetScrollPosition(0);
  SetScrollMax(ZakresProbek - SzerokoscOkna);
  ZapamietajWidok();
  if (StrukturaRejestratora) LoadOknoRejestratora();
}

void TGuiOscyloskop::ResetWidoku() {
  // Both paths of the handler clear the zoom flag but keep the window's width, so the default
  // width is put back afterwards.
  ChartOscyloskopUndoZoom(nullptr);
  SzerokoscOkna = kDomyslnaSzerokoscOkna;
  ChartOscyloskop->BottomAxis()->SetMinMax(0, kDomyslnaSzerokoscOkna);
  ChartOscyloskop->LeftAxis()->SetMinMax(0, 5);
  SetScrollPosition(0);
  ZapamietajWidok();
}

void TGuiOscyloskop::ZmniejszOkno() {
  if (SzerokoscOkna <= kDomyslnaSzerokoscOkna) return;
  // Takes off one step and rounds down to a multiple of it. ZwiekszOkno can stop at a width that
  // is no multiple, so with a step of 50 a width of 330 goes to 280 / 50 * 50 = 250.
  SzerokoscOkna = ((SzerokoscOkna - kKrokOkna) / kKrokOkna) * kKrokOkna;
  ChartOscyloskop->BottomAxis()->SetMinMax(0, SzerokoscOkna);
  ChartOscyloskop->LeftAxis()->SetMinMax(0, 5);
  SetScrollMax(ZakresProbek - SzerokoscOkna);
  // A new width shows the recording from its start and gives up any zoom.
  SetScrollPosition(0);
  Powiekszony = false;
  ZapamietajWidok();
  if (StrukturaRejestratora) LoadOknoRejestratora();
}

void TGuiOscyloskop::ZwiekszOkno() {
  if (SzerokoscOkna >= ZakresProbek) return;
  // The last step is cut to the number of samples: with a step of 50 and 330 samples, 300 grows to
  // 330 and the next call returns at once.
  SzerokoscOkna = std::min(SzerokoscOkna + kKrokOkna, ZakresProbek);
  ChartOscyloskop->BottomAxis()->SetMinMax(0, SzerokoscOkna);
  ChartOscyloskop->LeftAxis()->SetMinMax(0, 5);
  SetScrollMax(ZakresProbek - SzerokoscOkna);
  SetScrollPosition(0);
  Powiekszony = false;
  ZapamietajWidok();
  if (StrukturaRejestratora) LoadOknoRejestratora();
}

void TGuiOscyloskop::ChartOscyloskopMouseMove(QObject*, vcl::ShiftState, int x, int) {
  // The cursor has already moved with the mouse; this only reports the new X, and only when it
  // differs from the last one reported.
  if (KursorOscyloskopu->GetActive() && KursorOscyloskopu->GetXValue() != OstatniaPozycjaKursora) {
    OstatniaPozycjaKursora = KursorOscyloskopu->GetXValue();
    ZmianaPozycji(OstatniaPozycjaKursora);
  }
  // Worked out afresh on each move. Outside playback they stay false, so a press at the chart's
  // edge starts no scrolling there.
  KursorPrzyKrawedzi = KursorPrzyLewejKrawedzi = KursorPrzyPrawejKrawedzi = false;
  if (!Odtwarzanie) return;
  // The pixel positions of the axis and the plot are compared with the mouse next, so the layout
  // has to be up to date first.
  ChartOscyloskop->EnsureLayout();
  if (x < ChartOscyloskop->LeftAxis()->GetPosAxis()) {
    KursorPrzyKrawedzi = KursorPrzyLewejKrawedzi = true;
    ChartOscyloskop->SetCursor(vcl::Cursor::SizeWE);
  } else if (x > ChartOscyloskop->PlotRect().right()) {
    KursorPrzyKrawedzi = KursorPrzyPrawejKrawedzi = true;
    ChartOscyloskop->SetCursor(vcl::Cursor::SizeWE);
  } else {
    ChartOscyloskop->SetCursor(vcl::Cursor::Arrow);
  }
}

void TGuiOscyloskop::ChartOscyloskopMouseDown(QObject*, vcl::MouseButton, vcl::ShiftState, int, int) {
  // The press relies on the flags left by the last mouse move.
  if (KursorPrzyKrawedzi) TimerPrzewijania.SetEnabled(true);
}

void TGuiOscyloskop::ChartOscyloskopMouseUp(QObject*, vcl::MouseButton, vcl::ShiftState, int, int) {
  TimerPrzewijania.SetEnabled(false);
}

void TGuiOscyloskop::AutoScrollTick(void*) {
  // Playback can end while the mouse is still held, so it is checked on each tick. The edge flags
  // are read anew as well: moving back into the plot pauses the scrolling, and returning to an
  // edge resumes it until the button is released.
  if (!Odtwarzanie) return;
  if (KursorPrzyLewejKrawedzi) {
    SetScrollPosition(ScrollBar->GetPosition() - ScrollBar->GetSmallChange());
    // Called directly, so that the axis follows in this same tick.
    ScrollBarChange(nullptr);
  }
  if (KursorPrzyPrawejKrawedzi) {
    SetScrollPosition(ScrollBar->GetPosition() + ScrollBar->GetSmallChange());
    ScrollBarChange(nullptr);
  }
}

void TGuiOscyloskop::SetSearchButtonsVisible(bool visible) {
  ButtonLupka->SetVisible(visible);
  ButtonSearchWTyl->SetVisible(visible);
  ButtonSearchWPrzod->SetVisible(visible);
}

void TGuiOscyloskop::ChartOscyloskopClick(QObject*) {
  TQZVexoBitBtn* transport[] = {ButtonPlay, ButtonStop, ButtonRec, ButtonEject, ButtonZmniejsz, ButtonZwieksz};
  // The play button stands for the whole row. isHidden tells whether the button itself was hidden,
  // while isVisible would also be false when its page is not on show.
  if (!ButtonPlay->isHidden()) {
    for (TQZVexoBitBtn* button : transport) button->SetVisible(false);
    SetSearchButtonsVisible(false);
  } else {
    for (TQZVexoBitBtn* button : transport) button->SetVisible(true);
    // The search buttons come back only in playback.
    if (Odtwarzanie) SetSearchButtonsVisible(true);
  }
}

void TGuiOscyloskop::TimerZwiekszTick(void*) {
  ZwiekszOkno();
}
void TGuiOscyloskop::TimerZmniejszTick(void*) {
  ZmniejszOkno();
}
void TGuiOscyloskop::ButtonZmniejszClick(QObject*) {
  ZmniejszOkno();
}
void TGuiOscyloskop::ButtonZwiekszClick(QObject*) {
  ZwiekszOkno();
}
void TGuiOscyloskop::ButtonZmniejszMouseDown() {
  // Pressing only starts the timer; a short press gets its one step from the click handler. While
  // the button is held, ZmniejszOkno itself stops narrowing at the default width, as ZwiekszOkno
  // stops widening at the number of samples.
  TimerZmniejsz.SetEnabled(true);
}
void TGuiOscyloskop::ButtonZmniejszMouseUp() {
  TimerZmniejsz.SetEnabled(false);
}
void TGuiOscyloskop::ButtonZwiekszMouseDown() {
  TimerZwieksz.SetEnabled(true);
}
void TGuiOscyloskop::ButtonZwiekszMouseUp() {
  TimerZwieksz.SetEnabled(false);
}

void TGuiOscyloskop::ButtonLupkaClick(QObject*) {
  // Without a search window this button and the two stepping through results do nothing.
  if (search_) search_->ShowWindow();
}
void TGuiOscyloskop::ButtonSearchWTylClick(QObject*) {
  if (search_) search_->PoprzedniWynik();
}
void TGuiOscyloskop::ButtonSearchWPrzodClick(QObject*) {
  if (search_) search_->NastepnyWynik();
}
void TGuiOscyloskop::ProcessSearch() {
  // The frame's Process calls this after it has processed the model source.
  if (search_) search_->Process();
}

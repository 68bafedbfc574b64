#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vexo {

// Every form and frame the brand application controller reaches, and the
// screen object whose font the controls changer also takes. A build may lack
// some of them; walks skip what does not exist.
enum class BrandForm {
  kFormMain,
  kFormAboutBox,
  kFormAktualizacjaAdapteraOBD,
  kFormAktualizacjaRejestratora,
  kFormAktualizacjaSter,
  kFormAutoAdaptacja,
  kFormAutoSearch,
  kFormBledyOBD,
  kFormKorekcjeWtr,
  kFormMsgBoxMapaNieZebrana,
  kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji,
  kFormInfoOSter,
  kFormOpcjeProgramu,
  kFormOscyloskopSearch,
  kFormOstrzezenieNieuprawnienia,
  kFormRamkaZamrozona,
  kFormUstawCzas,
  kFormUstawienieLED,
  kFrameAutoKalibracja,
  kFrameBledy,
  kFrameCentralka,
  kFrameKorekcjaOdCisnienia,
  kFrameKorekcjaOdTemperatury,
  kFrameKorekcjaOdObrotow,
  kFrameOscyloskop,
  kFrameRejestrator,
  kFrameStanSamochoduPanel,
  kFrameTabParametry,
  kFrameWskazniki,
  kFrameWskaznikiCzasuWtr,
  kFrameWykresMap,
  kScreen,
};

// The four walks over the forms: registering their controls with the
// controls changer (Init), binding a model, the periodic refresh, and
// switching the language.
enum class FormWalk { kRegister = 0, kSetVirtualVexo = 1, kProcess = 2, kSetLanguage = 3 };

struct BrandFormEntry {
  BrandForm form;
  // The place of the form in each walk, by FormWalk; 0: the walk skips it.
  std::array<std::uint8_t, 4> place;
};

// Binding ends with the main window, so every screen holds the model before
// the window that shows them refreshes its own parts.
inline constexpr std::array<BrandFormEntry, 32> kBrandForms{{
    {BrandForm::kFormMain, {1, 30, 11, 11}},
    {BrandForm::kFormAboutBox, {2, 1, 1, 1}},
    {BrandForm::kFormAktualizacjaAdapteraOBD, {4, 2, 2, 2}},
    {BrandForm::kFormAktualizacjaRejestratora, {0, 3, 3, 3}},
    {BrandForm::kFormAktualizacjaSter, {3, 4, 4, 4}},
    {BrandForm::kFormAutoAdaptacja, {5, 5, 5, 5}},
    {BrandForm::kFormAutoSearch, {6, 6, 0, 6}},
    {BrandForm::kFormBledyOBD, {7, 7, 6, 0}},
    {BrandForm::kFormKorekcjeWtr, {9, 8, 7, 8}},
    {BrandForm::kFormMsgBoxMapaNieZebrana, {10, 9, 8, 9}},
    {BrandForm::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji, {11, 10, 9, 10}},
    {BrandForm::kFormInfoOSter, {8, 11, 10, 7}},
    {BrandForm::kFormOpcjeProgramu, {12, 12, 12, 0}},
    {BrandForm::kFormOscyloskopSearch, {0, 0, 0, 12}},
    {BrandForm::kFormOstrzezenieNieuprawnienia, {13, 13, 13, 13}},
    {BrandForm::kFormRamkaZamrozona, {0, 14, 14, 0}},
    {BrandForm::kFormUstawCzas, {14, 15, 15, 14}},
    {BrandForm::kFormUstawienieLED, {15, 16, 16, 15}},
    {BrandForm::kFrameAutoKalibracja, {16, 17, 17, 16}},
    {BrandForm::kFrameBledy, {17, 18, 18, 17}},
    {BrandForm::kFrameCentralka, {18, 19, 19, 18}},
    {BrandForm::kFrameKorekcjaOdCisnienia, {19, 20, 20, 0}},
    {BrandForm::kFrameKorekcjaOdTemperatury, {21, 21, 21, 19}},
    {BrandForm::kFrameKorekcjaOdObrotow, {20, 22, 22, 0}},
    {BrandForm::kFrameOscyloskop, {22, 23, 23, 20}},
    {BrandForm::kFrameRejestrator, {0, 24, 24, 0}},
    {BrandForm::kFrameStanSamochoduPanel, {23, 25, 25, 21}},
    {BrandForm::kFrameTabParametry, {24, 26, 26, 22}},
    {BrandForm::kFrameWskazniki, {25, 27, 27, 23}},
    {BrandForm::kFrameWskaznikiCzasuWtr, {0, 28, 28, 24}},
    {BrandForm::kFrameWykresMap, {26, 29, 29, 25}},
    {BrandForm::kScreen, {27, 0, 0, 0}},
}};

// The forms a walk visits, in its order.
std::vector<BrandForm> FormWalkOrder(FormWalk walk);

}  // namespace vexo

/*
 * Pins the exact order in which the program's forms are visited, with one expected list for each
 * of four kinds of walk. Each test asks vexo::FormWalkOrder for the sequence of one FormWalk value
 * and compares it with a literal vector, so an added, dropped, repeated or swapped form fails the
 * test. The tests share no state and can run in any order. The four lists differ in membership as
 * well as in order, so none can be derived from another by a single rule, and a new form has to be
 * considered for each walk separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/BrandForms.h"

namespace {

using F = vexo::BrandForm;
using Order = std::vector<F>;

// The result has 27 entries: 26 forms and frames, then kScreen, which appears in no other walk
// tested here. The main window comes first, whereas binding a model puts it last. Some neighbours
// also stand the other way round than in the binding and refreshing walks: kFormAktualizacjaSter
// precedes kFormAktualizacjaAdapteraOBD, and kFrameKorekcjaOdObrotow precedes
// kFrameKorekcjaOdTemperatury. Sorting the lists alike would therefore break this test. The
// parentheses around the braced list are needed because the preprocessor would otherwise take its
// commas as separators between macro arguments.
TEST(FormWalkOrderTest, RegisteringTakesTwentySixFormsAndTheScreen) {
  EXPECT_EQ(vexo::FormWalkOrder(vexo::FormWalk::kRegister), (Order{F::kFormMain,
                                                                   F::kFormAboutBox,
                                                                   F::kFormAktualizacjaSter,
                                                                   F::kFormAktualizacjaAdapteraOBD,
                                                                   F::kFormAutoAdaptacja,
                                                                   F::kFormAutoSearch,
                                                                   F::kFormBledyOBD,
                                                                   F::kFormInfoOSter,
                                                                   F::kFormKorekcjeWtr,
                                                                   F::kFormMsgBoxMapaNieZebrana,
                                                                   F::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji,
                                                                   F::kFormOpcjeProgramu,
                                                                   F::kFormOstrzezenieNieuprawnienia,
                                                                   F::kFormUstawCzas,
                                                                   F::kFormUstawienieLED,
                                                                   F::kFrameAutoKalibracja,
                                                                   F::kFrameBledy,
                                                                   F::kFrameCentralka,
                                                                   F::kFrameKorekcjaOdCisnienia,
                                                                   F::kFrameKorekcjaOdObrotow,
                                                                   F::kFrameKorekcjaOdTemperatury,
                                                                   F::kFrameOscyloskop,
                                                                   F::kFrameStanSamochoduPanel,
                                                                   F::kFrameTabParametry,
                                                                   F::kFrameWskazniki,
                                                                   F::kFrameWykresMap,
                                                                   F::kScreen}));
}

// This list has 30 entries and is the longest of the four. It holds the 26 forms of the
// registering walk, without kScreen, plus four that registering leaves out:
// kFormAktualizacjaRejestratora, kFormRamkaZamrozona, kFrameRejestrator and
// kFrameWskaznikiCzasuWtr, so 26 + 4 = 30. A form missing from the registering list may therefore
// still belong here. kFormMain must stay at the very end, after the last frame, so a form added to
// this walk goes somewhere before it and not at the tail. kFormInfoOSter follows the two message
// boxes here, while registering has it ahead of kFormKorekcjeWtr.
TEST(FormWalkOrderTest, BindingAModelEndsWithTheMainWindow) {
  EXPECT_EQ(vexo::FormWalkOrder(vexo::FormWalk::kSetVirtualVexo), (Order{F::kFormAboutBox,
                                                                         F::kFormAktualizacjaAdapteraOBD,
                                                                         F::kFormAktualizacjaRejestratora,
                                                                         F::kFormAktualizacjaSter,
                                                                         F::kFormAutoAdaptacja,
                                                                         F::kFormAutoSearch,
                                                                         F::kFormBledyOBD,
                                                                         F::kFormKorekcjeWtr,
                                                                         F::kFormMsgBoxMapaNieZebrana,
                                                                         F::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji,
                                                                         F::kFormInfoOSter,
                                                                         F::kFormOpcjeProgramu,
                                                                         F::kFormOstrzezenieNieuprawnienia,
                                                                         F::kFormRamkaZamrozona,
                                                                         F::kFormUstawCzas,
                                                                         F::kFormUstawienieLED,
                                                                         F::kFrameAutoKalibracja,
                                                                         F::kFrameBledy,
                                                                         F::kFrameCentralka,
                                                                         F::kFrameKorekcjaOdCisnienia,
                                                                         F::kFrameKorekcjaOdTemperatury,
                                                                         F::kFrameKorekcjaOdObrotow,
                                                                         F::kFrameOscyloskop,
                                                                         F::kFrameRejestrator,
                                                                         F::kFrameStanSamochoduPanel,
                                                                         F::kFrameTabParametry,
                                                                         F::kFrameWskazniki,
                                                                         F::kFrameWskaznikiCzasuWtr,
                                                                         F::kFrameWykresMap,
                                                                         F::kFormMain}));
}

// Compared with the binding walk, two things change. kFormAutoSearch is left out, which gives 30 -
// 1 = 29 entries, and kFormMain moves from the end to between kFormInfoOSter and
// kFormOpcjeProgramu. The other 28 entries keep the same relative order in both walks, so a form
// added to both should normally be placed alike in both lists. The main window is the eleventh
// entry, index 10 of the vector: inserting a form ahead of it shifts that position, and the test's
// name then has to change along with the list.
TEST(FormWalkOrderTest, RefreshingHasTheMainWindowEleventh) {
  EXPECT_EQ(vexo::FormWalkOrder(vexo::FormWalk::kProcess), (Order{F::kFormAboutBox,
                                                                  F::kFormAktualizacjaAdapteraOBD,
                                                                  F::kFormAktualizacjaRejestratora,
                                                                  F::kFormAktualizacjaSter,
                                                                  F::kFormAutoAdaptacja,
                                                                  F::kFormBledyOBD,
                                                                  F::kFormKorekcjeWtr,
                                                                  F::kFormMsgBoxMapaNieZebrana,
                                                                  F::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji,
                                                                  F::kFormInfoOSter,
                                                                  F::kFormMain,
                                                                  F::kFormOpcjeProgramu,
                                                                  F::kFormOstrzezenieNieuprawnienia,
                                                                  F::kFormRamkaZamrozona,
                                                                  F::kFormUstawCzas,
                                                                  F::kFormUstawienieLED,
                                                                  F::kFrameAutoKalibracja,
                                                                  F::kFrameBledy,
                                                                  F::kFrameCentralka,
                                                                  F::kFrameKorekcjaOdCisnienia,
                                                                  F::kFrameKorekcjaOdTemperatury,
                                                                  F::kFrameKorekcjaOdObrotow,
                                                                  F::kFrameOscyloskop,
                                                                  F::kFrameRejestrator,
                                                                  F::kFrameStanSamochoduPanel,
                                                                  F::kFrameTabParametry,
                                                                  F::kFrameWskazniki,
                                                                  F::kFrameWskaznikiCzasuWtr,
                                                                  F::kFrameWykresMap}));
}

// This list has 25 entries. Against the binding walk it lacks six: kFormBledyOBD,
// kFormOpcjeProgramu, kFormRamkaZamrozona, kFrameKorekcjaOdCisnienia, kFrameKorekcjaOdObrotow and
// kFrameRejestrator. It gains kFormOscyloskopSearch, which none of the other three walks visits,
// so 30 - 6 + 1 = 25. Of the three correction frames just kFrameKorekcjaOdTemperatury remains.
// kFormAutoSearch is present, unlike in the refreshing walk, and kFormInfoOSter stands before
// kFormKorekcjeWtr as it does when registering. The main window is eleventh here too, but a
// different set of forms precedes it, so the two walks cannot share a common beginning.
TEST(FormWalkOrderTest, SwitchingTheLanguageSkipsTheFormsWithoutTexts) {
  EXPECT_EQ(vexo::FormWalkOrder(vexo::FormWalk::kSetLanguage), (Order{F::kFormAboutBox,
                                                                      F::kFormAktualizacjaAdapteraOBD,
                                                                      F::kFormAktualizacjaRejestratora,
                                                                      F::kFormAktualizacjaSter,
                                                                      F::kFormAutoAdaptacja,
                                                                      F::kFormAutoSearch,
                                                                      F::kFormInfoOSter,
                                                                      F::kFormKorekcjeWtr,
                                                                      F::kFormMsgBoxMapaNieZebrana,
                                                                      F::kFormMsgBoxWyborOpcjiNDQPoAutoKalibracji,
                                                                      F::kFormMain,
                                                                      F::kFormOscyloskopSearch,
                                                                      F::kFormOstrzezenieNieuprawnienia,
                                                                      F::kFormUstawCzas,
                                                                      F::kFormUstawienieLED,
                                                                      F::kFrameAutoKalibracja,
                                                                      F::kFrameBledy,
                                                                      F::kFrameCentralka,
                                                                      F::kFrameKorekcjaOdTemperatury,
                                                                      F::kFrameOscyloskop,
                                                                      F::kFrameStanSamochoduPanel,
                                                                      F::kFrameTabParametry,
                                                                      F::kFrameWskazniki,
                                                                      F::kFrameWskaznikiCzasuWtr,
                                                                      F::kFrameWykresMap}));
}

}  // namespace

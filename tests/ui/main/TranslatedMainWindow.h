/*
 * Sets up a main window for a test in two passes over the same seven objects, the window and six
 * of its frames: the language file name goes to all of them first, then the one shared model.
 */
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>

#include "core/link/AVirtualVexo.h"
#include "ui/controller/FrameCentralka.h"
#include "ui/controller/FrameStanSamochoduPanel.h"
#include "ui/indicators/FrameWskazniki.h"
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"
#include "ui/main/FormMain.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/params/FrameTabParametry.h"

namespace main_test {

// The main window and its frames translated with the language file `file`
// and bound to `model`, as the brand controller does it.
inline void TranslateAndBind(TFormMain& window, const std::string& file,
                             const boost::shared_ptr<TAVirtualVexo>& model) {
  // Each frame gets the file name itself, four of them through their LangTranslator, so a frame
  // added here needs a line in both passes.
  window.SetLanguageFileName(file);
  window.FrameTabParametry->SetLanguageFileName(file);
  window.FrameCentralka->LangTranslator.SetLanguageFileName(file);
  window.FrameStanSamochoduPanel->LangTranslator.SetLanguageFileName(file);
  window.FrameWskazniki->LangTranslator.SetLanguageFileName(file);
  window.FrameWskaznikiCzasuWtr->LangTranslator.SetLanguageFileName(file);
  window.FrameWykresMap->SetLanguageFileName(file);
  // Binding comes after the last file name, so a text written while a model is taken can already
  // use that language.
  window.SetVirtualVexo(model);
  window.FrameTabParametry->SetVirtualVexo(model);
  window.FrameCentralka->SetVirtualVexo(model);
  window.FrameStanSamochoduPanel->SetVirtualVexo(model);
  window.FrameWskazniki->SetVirtualVexo(model);
  window.FrameWskaznikiCzasuWtr->SetVirtualVexo(model);
  window.FrameWykresMap->SetVirtualVexo(model);
}

}  // namespace main_test

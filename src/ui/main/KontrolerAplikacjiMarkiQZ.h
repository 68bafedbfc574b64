#pragma once

#include <QLocale>
#include <string>

#include "ui/main/KontrolerAplikacjiMarkiOgolny.h"

// The brand application controller of this build: its data folder, its
// first-start language by the system's language, its short name, the
// controller name in messages, and the enabling of the main window.
class TKontrolerAplikacjiMarkiQZ : public TKontrolerAplikacjiMarkiOgolny {
 public:
  static constexpr const char* kDataFolderName = "\\QzTervalo II\\";
  static constexpr const char* kBrandName = "QZ";
  static constexpr const char* kControllerName = "VEXO 950";

  using TKontrolerAplikacjiMarkiOgolny::TKontrolerAplikacjiMarkiOgolny;

  std::string GetDataFolderName() override;
  // The file of the system's language in the language folder; English when
  // that language has no file there.
  std::string ChooseLanguageFile() override;
  std::string GetBrandName() override;
  std::string GetControllerName() override;
  void SetMainFormEnabled(bool enabled) override;

 protected:
  // The system's language.
  virtual QLocale SystemLocale() const;
};

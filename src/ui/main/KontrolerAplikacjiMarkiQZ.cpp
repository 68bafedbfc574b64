#include "ui/main/KontrolerAplikacjiMarkiQZ.h"

#include "app/SystemLanguage.h"
#include "ui/vcl/Form.h"

std::string TKontrolerAplikacjiMarkiQZ::GetDataFolderName() {
  return kDataFolderName;
}

std::string TKontrolerAplikacjiMarkiQZ::ChooseLanguageFile() {
  return vexo::ChooseLanguageFileFor(SystemLocale(), Folders().language_folder);
}

std::string TKontrolerAplikacjiMarkiQZ::GetBrandName() {
  return kBrandName;
}

std::string TKontrolerAplikacjiMarkiQZ::GetControllerName() {
  return kControllerName;
}

void TKontrolerAplikacjiMarkiQZ::SetMainFormEnabled(bool enabled) {
  if (vexo::IBrandMainWindow* main_window = MainWindow()) main_window->GetForm().SetEnabled(enabled);
}

QLocale TKontrolerAplikacjiMarkiQZ::SystemLocale() const {
  return QLocale::system();
}

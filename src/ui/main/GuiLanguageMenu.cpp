/*
 * Builds a menu with one entry per "*.lng" file of a folder and switches the application to the
 * file whose entry is clicked. The stored paths and the menu entries are made in one loop, and an
 * entry's tag is the index of its path, which is how a click finds its file. Handing over a model
 * rebuilds both and then marks the language in use. The switch is queued on an object owned by the
 * menu and binds the GUI again under the new language.
 */
#include "ui/main/GuiLanguageMenu.h"

#include <QDir>
#include <QMetaObject>
#include <QObject>

#include "app/KontrolerAplikacji.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/MainMenu.h"

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

TGuiLanguageMenu::TGuiLanguageMenu(TKontrolerAplikacji& application, QString language_folder)
    : application_(application),
      folder_(std::move(language_folder)),
      translator_(std::make_unique<TQZVexoLangTranslator>()),
      context_(std::make_unique<QObject>()) {}

TGuiLanguageMenu::~TGuiLanguageMenu() = default;

void TGuiLanguageMenu::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  RefreshLanguages();
  MarkCurrentLanguage(TranslateKey("Language"));
}

std::string TGuiLanguageMenu::ShortVersion(const std::string& file_version) {
  std::string version = file_version;
  auto dot = version.rfind('.');
  if (dot == std::string::npos) return std::string();
  version.resize(dot);
  dot = version.rfind('.');
  if (dot == std::string::npos) return std::string();
  version.resize(dot);
  return version;
}

void TGuiLanguageMenu::RefreshLanguages() {
  std::string warning = " ";
  bool differs = false;
  paths_.clear();
  if (menu_) menu_->Clear();

  const std::string short_version = ShortVersion(application_.GetFileVersion());
  // Sorted by name, so every start offers the languages in one order.
  const QStringList files = QDir(folder_).entryList({"*.lng"}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& file : files) {
    if (static_cast<int>(paths_.size()) >= kMaxLanguages) break;
    const std::string path = QDir(folder_).filePath(file).toStdString();
    // The menu's own translator reads this file, so the program's translator keeps its language
    // while the files are listed.
    translator_->SetLanguageFileName(path);
    if (menu_) {
      auto* item = new vcl::MenuItem(menu_, vexo::ToQString(translator_->Translate("Language")));
      item->SetOnClick(vcl::NotifyEvent(this, &TGuiLanguageMenu::OnLanguageClick));
      // The tag must be taken before the path is added below: the size now is the index the path
      // will get.
      item->SetTag(static_cast<int>(paths_.size()));
    }
    paths_.push_back(path);
    if (!short_version.empty() && Trimmed(translator_->Translate("FileVersion")) != short_version) {
      warning += file.toStdString() + ", ";
      differs = true;
    }
  }
  if (differs && DialogBox) {
    DialogBox->AddTextArgument("%s", warning);
    DialogBox->Show(TDialogBox::kWarning, TranslateKey("841"), vexo::message_box::kOk);
  }
}

void TGuiLanguageMenu::MarkCurrentLanguage(const std::string& language) {
  if (!menu_) return;
  const auto slash = language.find_last_of("/\\");
  const QString name = vexo::ToQString(slash == std::string::npos ? language : language.substr(slash + 1));
  for (int i = 0; i < menu_->Count(); ++i) {
    vcl::MenuItem* item = menu_->GetItem(i);
    QString caption = item->GetCaption();
    // The first '&' marks the shortcut letter and is not part of the name: "&Polski" has to match
    // "Polski".
    const int amp = caption.indexOf('&');
    if (amp >= 0) caption.remove(amp, 1);
    item->SetChecked(caption == name);
  }
}

void TGuiLanguageMenu::OnLanguageClick(QObject* sender) {
  auto* item = dynamic_cast<vcl::MenuItem*>(sender);
  if (!item) return;
  const int index = item->GetTag();
  if (index < 0 || index >= static_cast<int>(paths_.size())) return;
  // A copy, because binding the GUI again clears the list of paths.
  const std::string path = paths_[index];
  item->SetChecked(true);
  // Binding again rebuilds this menu, the clicked item included: the switch
  // runs once the click has returned to the message loop.
  QMetaObject::invokeMethod(
      context_.get(),
      [this, path] {
        // The language is set before the GUI is bound, so that the rebuilt menus already use it.
        // Qt drops the queued call if the context object is destroyed first, so it cannot reach a
        // menu that is gone.
        application_.Pause();
        application_.SetLanguageFile(path);
        application_.BindGui();
        application_.ProcessGui();
        application_.Resume();
      },
      Qt::QueuedConnection);
}

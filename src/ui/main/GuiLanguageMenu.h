#pragma once

#include <QString>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
class TAVirtualVexo;
class TKontrolerAplikacji;
class TQZVexoLangTranslator;

namespace vcl {
class MenuItem;
}

// The language menu's controller: one entry per language file of the
// program's "Lang" folder (at most 20), captioned with the file's own
// language name; marks the language in use, switches the whole program to
// the language clicked and warns about files of another program version.
class TGuiLanguageMenu {
 public:
  static constexpr int kMaxLanguages = 20;

  // `application` must outlive the menu; `language_folder` holds the files.
  TGuiLanguageMenu(TKontrolerAplikacji& application, QString language_folder);
  virtual ~TGuiLanguageMenu();
  TGuiLanguageMenu(const TGuiLanguageMenu&) = delete;
  TGuiLanguageMenu& operator=(const TGuiLanguageMenu&) = delete;

  void SetMenuItem(vcl::MenuItem* menu) { menu_ = menu; }
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void RefreshLanguages();
  void MarkCurrentLanguage(const std::string& language);
  void OnLanguageClick(QObject* sender);

  // The program's major.minor ("a.b" of "a.b.c.d"); empty when the version
  // has fewer than two dots, and then no file is reported.
  static std::string ShortVersion(const std::string& file_version);

  const std::vector<std::string>& GetPaths() const { return paths_; }

 private:
  TKontrolerAplikacji& application_;
  QString folder_;
  std::unique_ptr<TQZVexoLangTranslator> translator_;
  std::vector<std::string> paths_;
  vcl::MenuItem* menu_ = nullptr;
  boost::shared_ptr<TAVirtualVexo> model_;
  // Where the language switch waits for the click to return.
  std::unique_ptr<QObject> context_;
};

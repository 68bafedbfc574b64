#pragma once

#include <QString>
#include <QStringList>

#include "ui/vcl/Control.h"

class QWidget;

namespace vcl {

// The open and save file dialogs. Filter is written as the designs write it:
// "Settings (*.ust)|*.ust|All files|*.*" (description, patterns separated by
// ";", and so on); FilterIndex counts from 1. DefaultExt is added to a name
// typed without an extension, in the save and in the open dialog alike; it
// may be written "osc", ".osc" or "*.osc", the extension being "osc" each
// time.
class FileDialog : public Component {
 public:
  const QString& GetFileName() const { return file_name_; }
  void SetFileName(const QString& name) { file_name_ = name; }
  const QString& GetFilter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  int GetFilterIndex() const { return filter_index_; }
  void SetFilterIndex(int index) { filter_index_ = index; }
  const QString& GetDefaultExt() const { return default_ext_; }
  void SetDefaultExt(const QString& ext) { default_ext_ = ext; }
  const QString& GetInitialDir() const { return initial_dir_; }
  void SetInitialDir(const QString& dir) { initial_dir_ = dir; }
  const QString& GetTitle() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  // Shows the dialog modally; true with FileName set when the user chose a file.
  bool Execute(QWidget* parent = nullptr);

  // The Qt name filters of a filter written the designs' way: each
  // description followed by its patterns in parentheses ("*.*" becomes "*",
  // which Windows means by it; no pattern at all, every file too). A last
  // description without patterns is dropped.
  static QStringList ToNameFilters(const QString& filter);
  // The extension a default extension names, without the pattern's "*" and
  // the dot: "osc" for "osc", ".osc" and "*.osc".
  static QString ToSuffix(const QString& defaultExt);

 protected:
  explicit FileDialog(bool save) : save_(save) {}

  bool overwrite_prompt_ = false;
  bool file_must_exist_ = false;

 private:
  bool save_;
  QString file_name_;
  QString filter_;
  int filter_index_ = 1;
  QString default_ext_;
  QString initial_dir_;
  QString title_;
};

class OpenDialog : public FileDialog {
 public:
  OpenDialog() : FileDialog(false) {}
  bool GetFileMustExist() const { return file_must_exist_; }
  void SetFileMustExist(bool must_exist) { file_must_exist_ = must_exist; }
};

class SaveDialog : public FileDialog {
 public:
  SaveDialog() : FileDialog(true) {}
  bool GetOverwritePrompt() const { return overwrite_prompt_; }
  void SetOverwritePrompt(bool prompt) { overwrite_prompt_ = prompt; }
};

}  // namespace vcl

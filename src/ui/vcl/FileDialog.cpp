#include "ui/vcl/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vcl {

QStringList FileDialog::ToNameFilters(const QString& filter) {
  QStringList filters;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      if (trimmed.isEmpty()) continue;
      // "*.*" is every file to Windows, also one without a dot in its name.
      patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    if (patterns.isEmpty()) patterns << QStringLiteral("*");
    filters << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

QString FileDialog::ToSuffix(const QString& defaultExt) {
  QString suffix = defaultExt.trimmed();
  // The designs write it as a pattern too; the dialog would add the "*"
  // itself to the name, one a FAT drive cannot hold.
  if (suffix.startsWith('*')) suffix.remove(0, 1);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  return suffix;
}

bool FileDialog::Execute(QWidget* parent) {
  QFileDialog dialog(parent, title_, initial_dir_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The list shows the descriptions as written, without the patterns added
  // for the dialog's own use.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save_ || !file_must_exist_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save_ && !overwrite_prompt_) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList filters = ToNameFilters(filter_);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (filter_index_ >= 1 && filter_index_ <= filters.size()) dialog.selectNameFilter(filters[filter_index_ - 1]);
  }
  const QString suffix = ToSuffix(default_ext_);
  if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
  if (!file_name_.isEmpty()) dialog.selectFile(file_name_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  file_name_ = dialog.selectedFiles().first();
  const int index = filters.indexOf(dialog.selectedNameFilter());
  if (index >= 0) filter_index_ = index + 1;
  return true;
}

}  // namespace vcl

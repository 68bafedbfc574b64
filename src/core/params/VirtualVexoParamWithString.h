#pragma once

#include <string>
#include <vector>

#include "core/params/AVirtualVexoParams.h"

class TVirtVexoLangTranslator;

// The value-to-text table carried beside a choice parameter's scalar kind.
// Each entry is a value (no value twice) with a translation key ("Par101_V1")
// or a literal text; the shown table holds the texts as translated at the
// last Retranslate, which the model runs on every language change.
class TVirtualVexoParamWithString : public TAVirtualVexoParamWithString {
 public:
  // The translator belongs to the model and is only borrowed.
  explicit TVirtualVexoParamWithString(TVirtVexoLangTranslator* translator);

  void GetValueTexts(std::vector<double>& values, std::vector<std::string>& texts) const override;
  std::string GetTextOfValue(double value) const override;
  std::string GetText() const override;

  // Adds a keyed entry; a value that already has an entry keeps it.
  virtual void AddValueText(const std::string& key, double value);
  // Adds a literal entry; a value that already has an entry gets this text.
  virtual void AddValueLiteral(const std::string& text, double value);
  virtual void RemoveValueText(double value);
  virtual void ChangeValueText(const std::string& key, double value);
  virtual void ChangeValueLiteral(const std::string& text, double value);
  // Empties the entries and the shown table (no translation runs).
  virtual void ClearValueTexts();
  // Rebuilds the shown table: keys through the translator, literals as they
  // are.
  virtual void Retranslate();

 private:
  enum EntryMode : int { kTranslate = 0, kLiteral = 1 };

  int IndexOfValue(double value) const;
  void ChangeEntry(int mode, const std::string& text, double value);

  std::vector<int> entry_modes_;
  std::vector<double> entry_values_;
  std::vector<std::string> entry_texts_;
  std::vector<double> shown_values_;
  std::vector<std::string> shown_texts_;
  TVirtVexoLangTranslator* translator_;
};

/*
 * Lists a model's parameters as coloured lines in a memo when the button is clicked. A click asks
 * the model about each number in the range, gathers a record for those it knows, sorts the records
 * if order by name is chosen, and appends one line per record. A right press only flips the order,
 * which shows at the next click. Without a source a click does nothing; without a model or a memo
 * it reports an error.
 */
#include "ui/components/QZVirtualVexoInfo.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/foundation/DialogBox.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Memo.h"

namespace {

// The model's table holds the numbers 0 to 9999.
constexpr int kParamNumbers = 10000;
constexpr int kGeneralPrecision = 4;
constexpr int kExponentDigits = 3;
// Below this a number is written in the exponent form.
constexpr double kSmallestFixed = 0.00001;

constexpr const char* kNoModelText = "Problem z portem COM. Sprawdz czy inna aplikacja nie uzywa tego portu COM.";

// The optional texts carry their own leading space or " = ", so an empty one leaves no gap in the
// joined line.
struct EParametr {
  unsigned number = 0;
  std::string name;
  std::string state_text;
  std::string value_text;
  bool taken = false;
};

std::string StateText(char state) {
  switch (state) {
    case 2:
      return " (PreRegistred)";
    case 3:
      return " (Deleted)";
    default:
      return "";
  }
}

// Drops the zeros at the end of a fraction, and a point left alone.
void TrimFraction(std::string& digits) {
  // Without a point the zeros belong to the number: 1800 must not become 18.
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

// One line added at the end of the view in a colour of its own.
void AddLine(vcl::Memo& output, const QString& line, vcl::TColor color) {
  QTextDocument* document = output.document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  // An empty document already has one block; inserting another would leave a blank first line.
  if (!document->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  format.setForeground(vcl::ToQColor(color));
  cursor.insertText(line, format);
}

}  // namespace

TQZVirtualVexoInfo::TQZVirtualVexoInfo(QWidget* parent) : vcl::BitButton(parent) {
  SetOnClick(MakeClosure(this, &TQZVirtualVexoInfo::OnClickEvent));
  SetOnMouseDown(MakeClosure(this, &TQZVirtualVexoInfo::OnMouseDownEvent));
}

std::string TQZVirtualVexoInfo::FormatGeneral(double value) {
  // Infinities and NaN must stop here as well: their printed form has no exponent for the parsing
  // below to read.
  if (value == 0 || !std::isfinite(value)) return "0";
  // Rounded to the precision first: the exponent is that of the rounded
  // number (9999.5 is 1E+004).
  char buffer[64];
  // The precision of %e counts digits after the point, hence one less than the significant digits:
  // 123456 gives 1.235e+05.
  std::snprintf(buffer, sizeof buffer, "%.*e", kGeneralPrecision - 1, value);
  const std::string scientific = buffer;
  const std::size_t e = scientific.find('e');
  const int exponent = std::stoi(scientific.substr(e + 1));
  std::string text;
  if (exponent + 1 <= kGeneralPrecision && std::fabs(value) >= kSmallestFixed) {
    // The decimals fill the number up to four significant digits: 0.6 has exponent -1, prints as
    // 0.6000 and is trimmed to 0.6, while 1800 has exponent 3 and gets none.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, kGeneralPrecision - 1 - exponent), value);
    text = buffer;
    TrimFraction(text);
  } else {
    text = scientific.substr(0, e);
    TrimFraction(text);
    // The exponent is written anew with its sign and padded to three digits, so 123456 ends as
    // 1.235E+005.
    std::snprintf(buffer, sizeof buffer, "E%c%0*d", exponent < 0 ? '-' : '+', kExponentDigits, std::abs(exponent));
    text += buffer;
  }
  // The separator is swapped last because TrimFraction looks for a '.'.
  const char separator = static_cast<char>(vcl::DecimalSeparator().toLatin1());
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

void TQZVirtualVexoInfo::OnClickEvent(QObject*) {
  if (!source_) return;
  TAVirtualVexo* model = source_->GetVirtualVexo();
  if (!model || !output_) {
    if (DialogBox) DialogBox->Show(TDialogBox::kError, kNoModelText, vexo::message_box::kOk);
    return;
  }
  if (clear_at_start_) {
    output_->ClearLines();
  } else {
    // Sets this listing off from the earlier text with a blank line; in an empty document it adds
    // nothing.
    AddLine(*output_, QString(), vcl::clBlack);
  }
  std::vector<EParametr> records;
  for (int number = 0; number < kParamNumbers; ++number) {
    TAVirtualVexoParamHandler* handler = nullptr;
    char state = 0;
    std::string name;
    bool taken = false;
    if (!model->GetParamInfo(number, handler, state, name, taken)) continue;
    EParametr record;
    record.number = static_cast<unsigned>(number);
    record.name = name;
    record.state_text = StateText(state);
    auto* scalar = dynamic_cast<TAVirtualVexoScalarParam*>(handler);
    // The cast gives null for a parameter that is not a scalar; its line then ends after the name.
    if (scalar && scalar->GetValueCount() > 0) {
      record.value_text = " = " + FormatGeneral(scalar->GetFirstValue());
    }
    record.taken = taken;
    records.push_back(std::move(record));
  }
  // The records were gathered by rising number, so order by number needs no sort, and the stable
  // sort keeps it among equal names.
  if (sort_type_ == ESortType::sortName) {
    std::stable_sort(records.begin(), records.end(),
                     [](const EParametr& a, const EParametr& b) { return a.name < b.name; });
  }
  for (const EParametr& record : records) {
    const std::string line =
        std::to_string(record.number) + record.state_text + ": \t" + record.name + record.value_text;
    // taken_color_ goes to the records whose taken flag is false; the others are black.
    AddLine(*output_, vexo::ToQString(line), record.taken ? vcl::clBlack : taken_color_);
  }
}

void TQZVirtualVexoInfo::OnMouseDownEvent(QObject*, vcl::MouseButton button, vcl::ShiftState, int, int) {
  if (button != vcl::MouseButton::Right) return;
  sort_type_ = sort_type_ == ESortType::sortNumber ? ESortType::sortName : ESortType::sortNumber;
}

/*
 * Builds a message box from a caption, an icon and a text with queued values filled in, and passes
 * it to the application sink. The Add methods fill parallel vectors; Show reads them through
 * FillArguments, empties them and then calls ShowMessageBox, so arguments must be queued before
 * the Show they belong to. A counter marks a box as open during that last call.
 */
#include "core/foundation/DialogBox.h"

#include "core/foundation/Exceptions.h"
#include "core/foundation/FormatFloat.h"
#include "core/foundation/TranslateKey.h"

boost::shared_ptr<TDialogBox> DialogBox;

namespace {

// Replaces the first occurrence of `field` in `text`; an empty or missing
// field is passed over.
void ReplaceFirst(std::string& text, const std::string& field, const std::string& value) {
  if (field.empty()) return;
  const std::size_t at = text.find(field);
  if (at == std::string::npos) return;
  text.replace(at, field.size(), value);
}

// The language files write a line break as the two characters '\' 'n'.
void ExpandLineBreaks(std::string& text) {
  std::string expanded;
  expanded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A backslash that ends the text has no character after it and is copied as it stands.
    if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == 'n') {
      expanded += '\n';
      ++at;
    } else {
      expanded += text[at];
    }
  }
  text = std::move(expanded);
}

}  // namespace

TDialogBox::TDialogBox(vexo::IMessageBoxSink& application) : application_(application) {}

void TDialogBox::AddTextArgument(const std::string& placeholder, const std::string& text) {
  placeholders_.push_back(placeholder);
  text_values_.push_back(text);
  // Unused value types get a filler, so that one index stays valid in all the vectors.
  int_values_.push_back(0);
  float_values_.push_back(0.0);
  kinds_.push_back(ArgumentKind::kText);
}

void TDialogBox::AddIntArgument(const std::string& placeholder, int value) {
  placeholders_.push_back(placeholder);
  text_values_.emplace_back();
  int_values_.push_back(value);
  float_values_.push_back(0.0);
  kinds_.push_back(ArgumentKind::kInt);
}

void TDialogBox::AddFloatArgument(const std::string& placeholder, double value) {
  placeholders_.push_back(placeholder);
  text_values_.emplace_back();
  int_values_.push_back(0);
  float_values_.push_back(value);
  kinds_.push_back(ArgumentKind::kFloat);
}

std::string TDialogBox::FillArguments(std::string text) const {
  // Arguments apply in queue order, each to the result of the one before: two arguments queued for
  // the same placeholder fill its first and then its second occurrence.
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    std::string value;
    switch (kinds_[i]) {
      case ArgumentKind::kText:
        value = text_values_[i];
        break;
      case ArgumentKind::kInt:
        value = std::to_string(int_values_[i]);
        break;
      case ArgumentKind::kFloat:
        value = vexo::FormatFloat(float_values_[i], "0.###");
        break;
    }
    ReplaceFirst(text, placeholders_[i], value);
  }
  // Runs after the filling, so a backslash and n inside an argument's value become a line break
  // too.
  ExpandLineBreaks(text);
  return text;
}

int TDialogBox::Show(std::uint8_t type, const std::string& text, int flags) {
  namespace mb = vexo::message_box;
  std::string caption;
  switch (type) {
    case kWarning:
      caption = TranslateKey("1400");
      flags |= mb::kIconWarning;
      break;
    case kError:
      caption = TranslateKey("1401");
      flags |= mb::kIconError;
      break;
    case kInformation:
      caption = TranslateKey("1402");
      flags |= mb::kIconInformation;
      break;
    case kQuestion:
      caption = TranslateKey("1403");
      flags |= mb::kIconQuestion;
      break;
    // No icon is added for this type; the caller passes one in the flags, as ShowExceptionBox
    // does.
    case kPlain:
      caption = application_.GetApplicationTitle();
      break;
    // An unknown type is still shown, with an empty caption and the caller's flags alone.
    default:
      break;
  }
  const std::string message = FillArguments(text);
  // The queue is emptied before the box opens, not after, so a box shown while this one is open
  // starts without these arguments and can queue its own.
  placeholders_.clear();
  text_values_.clear();
  int_values_.clear();
  float_values_.clear();
  kinds_.clear();

  // The counter comes down on every path, so a failing box never leaves the
  // object "showing" for ever.
  struct OpenBox {
    // A count rather than a flag: when a nested box closes, IsShowing stays true for the outer
    // one.
    int& count;
    explicit OpenBox(int& c) : count(c) { ++count; }
    ~OpenBox() { --count; }
  } open(open_boxes_);
  return ShowMessageBox(message, caption, flags | mb::kTopMost);
}

int TDialogBox::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  // Sets the flag here as well, for callers that do not come through Show.
  return application_.ShowMessageBox(text, caption, flags | vexo::message_box::kTopMost);
}

void ShowExceptionBox(const std::string& message) {
  if (!DialogBox) return;
  DialogBox->Show(TDialogBox::kPlain, ExceptionDisplayText(message),
                  vexo::message_box::kOk | vexo::message_box::kIconError);
}

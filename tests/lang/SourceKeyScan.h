#pragma once

#include <set>
#include <string>
#include <string_view>

namespace lang_test {

// The translation keys a C++ source text hands to the translators, found by
// reading its string literals (comments skipped):
// - the literal a function whose name holds "Translat" gets as its first
//   argument (TranslateKey("840"), Translate("ParCustom1"), a caption or hint
//   key setter such as SetCaptionTranslate("12"));
// - every literal shaped like a key whatever the context: parameter value
//   texts "Par101_V1", "ParCustom2_No", and numbers with a suffix such as
//   "202_30" or "1911_H";
// - a bare number ("840") on a line that speaks of translation keys, hints or
//   captions (a word beginning with "Translat", "Caption" or "Hint", or the
//   word "Key": kVersionKey = "710", Key(1, "Par31_V1")). Numbers elsewhere
//   ("0" compared with a sysfs value) are no keys.
std::set<std::string> TranslationKeysIn(std::string_view source);

}  // namespace lang_test

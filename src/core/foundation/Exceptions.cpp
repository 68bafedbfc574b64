/*
 * Builds exception messages, with the base class prefix ahead of the derived one, and finishes
 * messages for display.
 */
#include "core/foundation/Exceptions.h"

EVexo::EVexo(const std::string& text) : std::runtime_error("QZ VEXO exception; " + text) {}

EEndOfBuffer::EEndOfBuffer(const std::string& text) : EVexo("End of buffer exception; " + text) {}

EReadError::EReadError() : std::runtime_error("Stream read error") {}

EReadError::EReadError(const std::string& text) : std::runtime_error(text) {}

EWriteError::EWriteError() : std::runtime_error("Stream write error") {}

std::string ExceptionDisplayText(const std::string& message) {
  // The cast makes bytes above 127 compare as large even where char is signed, so text ending in
  // one gets its full stop.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

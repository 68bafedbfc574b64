#pragma once

#include <stdexcept>
#include <string>

// The program's own exception: its message always begins with
// "QZ VEXO exception; ".
class EVexo : public std::runtime_error {
 public:
  explicit EVexo(const std::string& text);
};

// A read or write past the end of a TBuffer.
class EEndOfBuffer : public EVexo {
 public:
  explicit EEndOfBuffer(const std::string& text);
};

// A typed stream read of more bytes than the stream holds from its position,
// or stream content that cannot be read as the fields it should hold.
class EReadError : public std::runtime_error {
 public:
  EReadError();
  explicit EReadError(const std::string& text);
};

// A typed stream write that cannot be placed (a negative count or a position
// before the start of the stream).
class EWriteError : public std::runtime_error {
 public:
  EWriteError();
};

// The exception display's text: the message, with a full stop added when
// its last character comes after the full stop in the character order (a
// letter, a digit, a colon); one ending in a full stop, "!" or ")" stays.
std::string ExceptionDisplayText(const std::string& message);

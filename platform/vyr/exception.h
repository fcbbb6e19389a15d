// The framework's exceptions. what() is the exact text given.
#pragma once

#include <stdexcept>
#include <string>

namespace Vyr {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value out of range, a text that does not convert, a null argument to a
// collection mutator ("null ValidPtr" and the generated texts).
class RangeException : public Exception {
 public:
  using Exception::Exception;
};

class InternalException : public Exception {
 public:
  using Exception::Exception;
};

class NameInUseException : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void throwNameInUseException(const std::string& text);

// Outside text as an exception text shows it: NUL and the other control bytes
// (and DEL) written \xNN, so that the message is whole and drives no terminal.
std::string shownText(const std::string& text);

// The text form of a raw pointer for exception texts: its address in hex
// ("0x55d0c0a8e2a0"), "0" for null.
std::string valueToStrepOfRawPtr(const void* p);

}  // namespace Vyr

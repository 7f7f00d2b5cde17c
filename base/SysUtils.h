// Text type and the exception hierarchy shared by every layer.
#pragma once

#include <stdexcept>
#include <string>

namespace tv {

// Text in the system's code page, byte for byte (see CodePage.h for character rules).
using AnsiString = std::string;

class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : FMessage(std::move(message)) {}
    const AnsiString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    AnsiString FMessage;
};

// The silent stop: whoever catches it shows nothing.
class EAbort : public Exception {
public:
    explicit EAbort(AnsiString message = "Operation aborted") : Exception(std::move(message)) {}
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

[[noreturn]] inline void Abort() { throw EAbort(); }

} // namespace tv

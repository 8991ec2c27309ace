/*
 * Implements the exception classes that carry a description to an error handler. Handle passes
 * name, severity and description on, and the derived classes supply their own names. A fault code
 * is turned into readable text first and then travels as the description of a suspect exception.
 */
#include "ipc2581/error_handling.h"

#include <array>
#include <charconv>

namespace IPC2581ErrorHandling {

CIPC2581Exception::CIPC2581Exception() = default;
CIPC2581Exception::CIPC2581Exception(const std::string& description) : description_(description) {}
CIPC2581Exception::CIPC2581Exception(const CIPC2581Exception& other) = default;
CIPC2581Exception& CIPC2581Exception::operator=(const CIPC2581Exception& other) = default;
CIPC2581Exception::~CIPC2581Exception() = default;

void CIPC2581Exception::Handle(IErrorHandler* handler) const {
    // Without a handler the problem is dropped silently.
    if (handler)
        handler->HandleError(GetErrorName(), GetErrorSeverityType(), description_);
}

std::string CIPC2581Exception::GetDescription() const { return description_; }
void CIPC2581Exception::SetDescription(const std::string& description) { description_ = description; }

CIPC2581InterruptException::CIPC2581InterruptException() = default;
std::string CIPC2581InterruptException::GetErrorName() const { return "IPC2581Interrupt"; }
IErrorHandler::ErrorSeverityType CIPC2581InterruptException::GetErrorSeverityType() const {
    // RaiseByRule has no case for this severity, so its default branch throws the exception
    // whatever the handler prefers.
    return IErrorHandler::Interrupt;
}

} // namespace IPC2581ErrorHandling

namespace IpcExchangeErrorHandling {

std::string RuntimeErrorsCategoryName() { return "Runtime errors"; }
std::string MemoryErrorsCategoryName() { return "Memory errors"; }

CIPC2581MemExcpt::CIPC2581MemExcpt(const std::string& description) : CIPC2581FatalExcpt(description) {}
std::string CIPC2581MemExcpt::GetErrorName() const { return MemoryErrorsCategoryName(); }

namespace {

// Several codes share one text, and underflow is grouped with overflow. Null means that the code
// has no known text.
const char* knownFaultText(unsigned int code) {
    switch (code) {
    case 0xC0000005u: // access violation
    case 0xC0000006u: // in-page error
    case 0xC000008Cu: // array bounds exceeded
        return "Access violation";
    case 0xC000008Eu: // floating divide by zero
    case 0xC0000094u: // integer divide by zero
        return "Division by zero";
    case 0xC0000091u: // floating overflow
    case 0xC0000093u: // floating underflow
        return "Float data overflow";
    case 0xC0000092u: // floating stack check
    case 0xC00000FDu: // stack overflow
        return "Stack overflow";
    case 0xC0000095u: // integer overflow
        return "Integer data overflow";
    default:
        return nullptr;
    }
}

} // namespace

std::string CSEImpl::DescribeFault(unsigned int faultCode) {
    std::array<char, 16> hex{};
    auto [end, ec] = std::to_chars(hex.data(), hex.data() + hex.size(), faultCode, 16);
    (void)ec; // 16 characters hold any 32-bit value
    std::string text = "Runtime error with code 0x";
    // to_chars writes no terminating zero, so the end pointer limits the append. Digits are lower
    // case and unpadded: 0xC0000094 gives "Runtime error with code 0xc0000094: Division by zero",
    // and 5 ends at "0x5".
    text.append(hex.data(), end);
    if (const char* known = knownFaultText(faultCode)) {
        text += ": ";
        text += known;
    }
    return text;
}

// DescribeFault runs before the base class is constructed, so it may depend on its argument only.
CSEImpl::CSEImpl(unsigned int faultCode) : CIPC2581SuspectExcpt(DescribeFault(faultCode)), faultCode_(faultCode) {}
std::string CSEImpl::GetErrorName() const { return RuntimeErrorsCategoryName(); }

} // namespace IpcExchangeErrorHandling

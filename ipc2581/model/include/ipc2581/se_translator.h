#pragma once
// Processor faults and the library's translator scopes.
//
// The library never turns a signal into a C++ exception: a fault is translated only where our
// own code detects it and calls RaiseProcessorFault with the fault's code. What happens then
// depends on the thread's fault translator, a per-thread callback that the library installs at
// its outermost entry (when the client's handler allows translation) and puts back when that
// entry is left: the library's translator throws a CSEImpl; without one the fault leaves as a
// ProcessorFault, which the standard guard treats as a foreign exception.

#include "ipc2581/error_handling.h"

namespace IpcExchangeErrorHandling {

// Fault codes of the platform's status values, kept as callers and reports see them.
namespace FaultCode {
inline constexpr unsigned int AccessViolation = 0xC0000005u;
inline constexpr unsigned int InPageError = 0xC0000006u;
inline constexpr unsigned int ArrayBoundsExceeded = 0xC000008Cu;
inline constexpr unsigned int FloatDivideByZero = 0xC000008Eu;
inline constexpr unsigned int FloatOverflow = 0xC0000091u;
inline constexpr unsigned int FloatStackCheck = 0xC0000092u;
inline constexpr unsigned int FloatUnderflow = 0xC0000093u;
inline constexpr unsigned int IntegerDivideByZero = 0xC0000094u;
inline constexpr unsigned int IntegerOverflow = 0xC0000095u;
inline constexpr unsigned int StackOverflow = 0xC00000FDu;
} // namespace FaultCode

// A fault that no translator turned into the family.
struct IPCEXCHANGE_API ProcessorFault {
    unsigned int code = 0;
};

// The per-thread translator: installing one returns the one installed before (null for none).
using FaultTranslator = void (*)(unsigned int faultCode);
IPCEXCHANGE_API FaultTranslator SetFaultTranslator(FaultTranslator translator);
IPCEXCHANGE_API FaultTranslator CurrentFaultTranslator();
// The library's own translator: throws CSEImpl(faultCode).
IPCEXCHANGE_API void LibraryFaultTranslator(unsigned int faultCode);

// Reports a fault that our code detected: calls the thread's translator, and when there is none
// (or it returns) throws ProcessorFault.
[[noreturn]] IPCEXCHANGE_API void RaiseProcessorFault(unsigned int faultCode);

// Start and end of a library scope. The outermost install puts the library's translator in force
// when the handler is null or answers true to TranslateRuntimeErrors; every install counts one
// level of nesting, and the restore that brings the count back to 0 puts back the translator
// that was in force before. The count is kept per thread.
IPCEXCHANGE_API void InstallSETranslator(IErrorHandler* handler);
IPCEXCHANGE_API void RestoreSETranslator();
// The nesting depth of the calling thread, and whether the library's translator is installed.
IPCEXCHANGE_API int SETranslatorNesting();
IPCEXCHANGE_API bool SETranslatorInstalled();

// Install on construction, restore on every way out.
class SETranslatorScope {
public:
    explicit SETranslatorScope(IErrorHandler* handler) { InstallSETranslator(handler); }
    ~SETranslatorScope() { RestoreSETranslator(); }
    SETranslatorScope(const SETranslatorScope&) = delete;
    SETranslatorScope& operator=(const SETranslatorScope&) = delete;
};

} // namespace IpcExchangeErrorHandling

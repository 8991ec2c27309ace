#pragma once
// The exception family of the IPC-2581 library and the client's error handler.
//
// Every problem the writer or the reader meets is an exception of this family, thrown by value
// and caught by reference to CIPC2581Exception. A problem either stops the run (it is thrown to
// the client) or is handed to the client's IErrorHandler as (category, severity, description).

#include "ipc2581/export_macro.h"

#include <string>

namespace IPC2581ErrorHandling {

// Implemented by the client; the library holds the pointer it was given (possibly null) and
// never owns it.
class IPCEXCHANGE_API IErrorHandler {
public:
    // The numbers are those callers and reports see.
    enum ErrorSeverityType {
        Interrupt = 0, // the run was aborted; always propagates
        Warning = 1,   // always reported, never stops the run
        Error = 2,     // stops the run when BreakOnError answers true
        Suspect = 3,   // stops the run when BreakOnSuspect answers true
        Critical = 4,  // always propagates
        Fatal = 5,     // always propagates
    };

    IErrorHandler() = default;
    IErrorHandler(const IErrorHandler&) = default;
    IErrorHandler& operator=(const IErrorHandler&) = default;

    // true: out-of-memory, standard-library exceptions and processor faults become the
    // library's own exceptions; false: they leave the library unchanged.
    virtual bool TranslateRuntimeErrors() = 0;
    virtual bool BreakOnError() = 0;
    virtual bool BreakOnSuspect() = 0;
    // Declares one category; parentName is empty for a top-level one. The answer is ignored.
    virtual bool RegisterCategory(const std::string& name, const std::string& parentName) = 0;
    virtual void HandleError(const std::string& categoryName, ErrorSeverityType severity,
                             const std::string& description) = 0;

protected:
    // The library never deletes a handler.
    virtual ~IErrorHandler() = default;
};

class IPCEXCHANGE_API CIPC2581Exception {
public:
    CIPC2581Exception();
    explicit CIPC2581Exception(const std::string& description);
    CIPC2581Exception(const CIPC2581Exception& other);
    CIPC2581Exception& operator=(const CIPC2581Exception& other);
    virtual ~CIPC2581Exception();

    // The category of the problem.
    virtual std::string GetErrorName() const = 0;
    virtual IErrorHandler::ErrorSeverityType GetErrorSeverityType() const = 0;
    // Hands the problem to the handler (nothing with a null handler).
    virtual void Handle(IErrorHandler* handler) const;

    std::string GetDescription() const;
    void SetDescription(const std::string& description);

private:
    std::string description_;
};

// Thrown when the client aborts a run; carries an empty description.
class IPCEXCHANGE_API CIPC2581InterruptException : public CIPC2581Exception {
public:
    CIPC2581InterruptException();
    std::string GetErrorName() const override;
    IErrorHandler::ErrorSeverityType GetErrorSeverityType() const override;
};

} // namespace IPC2581ErrorHandling

namespace IpcExchangeErrorHandling {

using IPC2581ErrorHandling::CIPC2581Exception;
using IPC2581ErrorHandling::IErrorHandler;

// The severity bases: every concrete class of the writer's and the reader's catalogues derives
// from one of them and only names its category.
#define IPC2581_SEVERITY_BASE(ClassName, Severity)                                                \
    class IPCEXCHANGE_API ClassName : public CIPC2581Exception {                                 \
    public:                                                                                      \
        explicit ClassName(const std::string& description) : CIPC2581Exception(description) {}  \
        std::string GetErrorName() const override { return std::string(); }                     \
        IErrorHandler::ErrorSeverityType GetErrorSeverityType() const override {                 \
            return IErrorHandler::Severity;                                                      \
        }                                                                                        \
    };

IPC2581_SEVERITY_BASE(CIPC2581WarningExcpt, Warning)
IPC2581_SEVERITY_BASE(CIPC2581ErrorExcpt, Error)
IPC2581_SEVERITY_BASE(CIPC2581SuspectExcpt, Suspect)
IPC2581_SEVERITY_BASE(CIPC2581CriticalExcpt, Critical)
IPC2581_SEVERITY_BASE(CIPC2581FatalExcpt, Fatal)

#undef IPC2581_SEVERITY_BASE

// Out of memory inside the library: "Cannot allocate a memory block".
class IPCEXCHANGE_API CIPC2581MemExcpt : public CIPC2581FatalExcpt {
public:
    explicit CIPC2581MemExcpt(const std::string& description);
    std::string GetErrorName() const override;
};

// A processor fault turned into the family: "Runtime error with code 0x..." and the text of
// the known codes.
class IPCEXCHANGE_API CSEImpl : public CIPC2581SuspectExcpt {
public:
    explicit CSEImpl(unsigned int faultCode);
    std::string GetErrorName() const override;
    unsigned int GetFaultCode() const { return faultCode_; }

    static std::string DescribeFault(unsigned int faultCode);

private:
    unsigned int faultCode_;
};

// Names of the two categories that the writer and the reader share.
IPCEXCHANGE_API std::string RuntimeErrorsCategoryName();
IPCEXCHANGE_API std::string MemoryErrorsCategoryName();

} // namespace IpcExchangeErrorHandling

#pragma once
// The standard guard and the error rule, shared by every entry point, section and manager.
//
// The guard runs a body and, when something leaves it, first runs the caller's clean-up (a
// section closes the elements it opened) and then decides:
//   1. std::bad_alloc: rethrown unchanged when the handler declines translation, otherwise
//      CIPC2581MemExcpt "Cannot allocate a memory block";
//   2. another std::exception: rethrown unchanged when the handler declines translation,
//      otherwise the suspect class S with "<prefix> - <message>" (thrown on BreakOnSuspect,
//      else reported);
//   3. a library exception: interrupt, critical and fatal ones are rethrown; an error or suspect
//      is rethrown when the handler breaks on it; otherwise it is reported with the prefix in
//      front of its description;
//   4. anything else: rethrown when the handler breaks on suspects; otherwise S with
//      "<prefix> - Undefined error".
// After a report the guard answers false and the caller goes on.

#include "ipc2581/error_handling.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace IpcExchangeErrorHandling {

// Builds the suspect class of a guard with a text and throws or reports it.
using SuspectRaiser = void (*)(IErrorHandler* handler, const std::string& text);

// Decides about the exception in flight (see above): rethrows, throws, or reports and returns.
IPCEXCHANGE_API void HandleGuardFailure(std::exception_ptr failure, IErrorHandler* handler,
                                        std::string_view prefix, SuspectRaiser raiseSuspect);

// `prefix - text`, or the text alone when the prefix is empty.
IPCEXCHANGE_API std::string PrefixedText(std::string_view prefix, std::string_view text);

// The error rule for a problem the library found itself: an error is thrown (as a copy) when
// the handler breaks on errors, a suspect when it breaks on suspects, interrupt, critical and
// fatal problems always; everything else (warnings included) is reported. Returns when the
// problem was reported.
template <class Exception>
void RaiseByRule(IErrorHandler* handler, const Exception& problem) {
    switch (problem.GetErrorSeverityType()) {
    case IErrorHandler::Warning:
        break;
    case IErrorHandler::Error:
        if (handler && handler->BreakOnError())
            throw problem;
        break;
    case IErrorHandler::Suspect:
        if (handler && handler->BreakOnSuspect())
            throw problem;
        break;
    default:
        throw problem;
    }
    problem.Handle(handler);
}

template <class Suspect>
void RaiseSuspectByRule(IErrorHandler* handler, const std::string& text) {
    RaiseByRule(handler, Suspect(text));
}

struct NoCleanup {
    void operator()() const {}
};

// Runs `body` under the guard; true when it completed, false when a problem was reported.
template <class Suspect, class Body, class Cleanup = NoCleanup>
bool RunGuarded(IErrorHandler* handler, std::string_view prefix, Body&& body, Cleanup&& cleanup = {}) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        cleanup();
        HandleGuardFailure(failure, handler, prefix, &RaiseSuspectByRule<Suspect>);
        return false;
    }
}

} // namespace IpcExchangeErrorHandling

/*
 * Turns an exception caught by a guard into a report, a translated exception or a rethrow,
 * depending on its type, its severity and the handler's settings. A null handler accepts
 * translation and never asks for a break.
 */
#include "ipc2581/standard_guard.h"

#include <new>
#include <stdexcept>

namespace IpcExchangeErrorHandling {

// The separator appears only with a prefix: "P" and "disk" give "P - disk", an empty prefix gives
// "disk".
std::string PrefixedText(std::string_view prefix, std::string_view text) {
    if (prefix.empty())
        return std::string(text);
    std::string result(prefix);
    result += " - ";
    result += text;
    return result;
}

namespace {

bool declinesTranslation(IErrorHandler* handler) { return handler && !handler->TranslateRuntimeErrors(); }

} // namespace

void HandleGuardFailure(std::exception_ptr failure, IErrorHandler* handler, std::string_view prefix,
                        SuspectRaiser raiseSuspect) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        if (declinesTranslation(handler))
            throw;
        throw CIPC2581MemExcpt("Cannot allocate a memory block");
    } catch (const std::exception& e) {
        if (declinesTranslation(handler))
            throw;
        const char* message = e.what();
        std::string text = message && *message ? message : "Undefined Runtime error";
        raiseSuspect(handler, PrefixedText(prefix, text));
    } catch (CIPC2581Exception& e) {
        switch (e.GetErrorSeverityType()) {
        case IErrorHandler::Warning:
            break;
        case IErrorHandler::Error:
            if (handler && handler->BreakOnError())
                throw;
            break;
        case IErrorHandler::Suspect:
            if (handler && handler->BreakOnSuspect())
                throw;
            break;
        default: // interrupt, critical, fatal and anything outside the scale
            throw;
        }
        // Reached only by problems that stay inside the guard, so one that was rethrown above
        // keeps its original description.
        if (!prefix.empty())
            e.SetDescription(PrefixedText(prefix, e.GetDescription()));
        e.Handle(handler);
    } catch (...) {
        if (handler && handler->BreakOnSuspect())
            throw;
        raiseSuspect(handler, PrefixedText(prefix, "Undefined error"));
    }
}

} // namespace IpcExchangeErrorHandling

#pragma once
// The three wrappers every section and manager of the writer uses around its work:
//   a translator scope: the library's fault translation installed for the operation;
//   a guarded call: a call into the client's data flow under the standard guard;
//   a guarded write: the standard guard around a serialiser mark, whose handlers first close
//     every element opened since the mark, so the document stays well nested after a problem.
// Each answers true when the body completed (and, for a body that answers a bool, when it
// answered true) and false when a problem was reported; problems that must stop the run leave as
// exceptions.

#include "ipc2581/se_translator.h"
#include "ipc2581/standard_guard.h"
#include "ipc2581/xml_writer.h"

#include <string_view>
#include <type_traits>
#include <utility>

namespace IPC2581ExportModule {

inline constexpr std::string_view DataflowErrorPrefix = "Unexpected dataflow error";

// Runs the body and keeps its answer when it gives one.
template <class Body>
auto AnsweringBody(Body& body, bool& answer) {
    return [&body, &answer] {
        if constexpr (std::is_same_v<std::invoke_result_t<Body&>, bool>)
            answer = body();
        else
            body();
    };
}

template <class Suspect, class Body>
bool GuardedCall(IErrorHandler* handler, std::string_view prefix, Body&& body) {
    IpcExchangeErrorHandling::SETranslatorScope scope(handler);
    bool answer = true;
    const bool completed =
        IpcExchangeErrorHandling::RunGuarded<Suspect>(handler, prefix, AnsweringBody(body, answer));
    return completed && answer;
}

template <class Suspect, class Body>
bool GuardedWrite(IErrorHandler* handler, CIPC2581XmlWriter& writer, std::string_view prefix, Body&& body) {
    const int mark = writer.Mark();
    IpcExchangeErrorHandling::SETranslatorScope scope(handler);
    bool answer = true;
    const bool completed = IpcExchangeErrorHandling::RunGuarded<Suspect>(
        handler, prefix, AnsweringBody(body, answer), [&] { writer.RollBack(mark); });
    writer.Release(mark);
    return completed && answer;
}

// A call into the client that reports its failure first and passes it on unchanged to the
// guard around it (which reports it a second time and ends the section).
template <class Report, class Body>
void ReportedCall(IErrorHandler* handler, const std::string& text, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        Report(text).Handle(handler);
        throw;
    }
}

} // namespace IPC2581ExportModule

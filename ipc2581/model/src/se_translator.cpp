#include "ipc2581/se_translator.h"

namespace IpcExchangeErrorHandling {

namespace {

// The platform's facility, kept per thread as a processor fault is.
thread_local FaultTranslator threadTranslator = nullptr;

// The library's scopes on this thread: their depth, whether the outermost one installed the
// library's translator, and the translator that was in force before it.
struct ScopeState {
    int nesting = 0;
    bool installed = false;
    FaultTranslator previous = nullptr;
};
thread_local ScopeState scopeState;

} // namespace

FaultTranslator SetFaultTranslator(FaultTranslator translator) {
    FaultTranslator previous = threadTranslator;
    threadTranslator = translator;
    return previous;
}

FaultTranslator CurrentFaultTranslator() { return threadTranslator; }

void LibraryFaultTranslator(unsigned int faultCode) { throw CSEImpl(faultCode); }

void RaiseProcessorFault(unsigned int faultCode) {
    if (FaultTranslator translator = threadTranslator)
        translator(faultCode);
    throw ProcessorFault{faultCode};
}

void InstallSETranslator(IErrorHandler* handler) {
    if (!scopeState.installed && (!handler || handler->TranslateRuntimeErrors())) {
        scopeState.previous = SetFaultTranslator(&LibraryFaultTranslator);
        scopeState.installed = true;
    }
    ++scopeState.nesting;
}

void RestoreSETranslator() {
    if (scopeState.nesting > 0)
        --scopeState.nesting;
    if (scopeState.nesting == 0 && scopeState.installed) {
        SetFaultTranslator(scopeState.previous);
        scopeState.previous = nullptr;
        scopeState.installed = false;
    }
}

int SETranslatorNesting() { return scopeState.nesting; }
bool SETranslatorInstalled() { return scopeState.installed; }

} // namespace IpcExchangeErrorHandling

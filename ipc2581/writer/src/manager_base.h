#pragma once
// What every manager of the writer shares: the engine and its serialiser it writes through,
// the shared Abort and GetErrorHandler, and the context texts the writer gives it (the element
// being filled, and its parent where there is one).

#include "ipc2581/export_api.h"
#include "ipc2581/xml_writer.h"

#include <string>

namespace IPC2581ExportModule {

class CIPC2581ExportImpl;

// The engine's abort (throws the interrupt) and its client's handler.
[[noreturn]] void AbortEngine(CIPC2581ExportImpl* engine);
IErrorHandler* EngineHandler(const CIPC2581ExportImpl* engine);

template <class Interface>
class ManagerBase : public Interface {
public:
    ManagerBase() = default;
    ManagerBase(CIPC2581ExportImpl& engine, CIPC2581XmlWriter& writer) : engine_(&engine), writer_(&writer) {}
    ~ManagerBase() override = default;
    ManagerBase(const ManagerBase&) = delete;
    ManagerBase& operator=(const ManagerBase&) = delete;

    void Abort() override { AbortEngine(engine_); }
    IErrorHandler* GetErrorHandler() override { return EngineHandler(engine_); }

    void Bind(CIPC2581ExportImpl& engine, CIPC2581XmlWriter& writer) {
        engine_ = &engine;
        writer_ = &writer;
    }
    void SetContext(const std::string& context, const std::string& parent = std::string()) {
        context_ = context;
        parent_ = parent;
    }

protected:
    CIPC2581ExportImpl& Engine() const { return *engine_; }
    CIPC2581XmlWriter& Writer() const { return *writer_; }
    IErrorHandler* Handler() const { return EngineHandler(engine_); }

    CIPC2581ExportImpl* engine_ = nullptr;
    CIPC2581XmlWriter* writer_ = nullptr;
    std::string context_;
    std::string parent_;
};

} // namespace IPC2581ExportModule

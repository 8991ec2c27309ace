#pragma once
// A writer object whose serialiser is open on a memory sink, for tests of the managers and
// element writers that need one but no whole export.

#include "export_impl.h"
#include "memory_sink.h"
#include "recording_handler.h"

#include <string>

namespace ipc2581_test {

struct EngineFixture {
    explicit EngineFixture(int units = IPC2581Structures::UNITS_INCH, bool breakOnError = false)
        : handler(true, breakOnError) {
        engine.RegisterCategories();
        engine.SetUnits(units);
        engine.Writer().Open(&sink, "/tmp/fixture.xml");
    }
    // Everything written so far.
    std::string output() {
        engine.Writer().Close();
        return sink.bytes;
    }

    MemorySink sink;
    RecordingHandler handler;
    IPC2581ExportModule::CIPC2581ExportImpl engine{nullptr, &handler};
};

} // namespace ipc2581_test

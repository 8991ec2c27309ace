// ArchiveStub: reads the package it heads (its own executable file), then unpacks it silently
// or through its dialog. The command line is ignored.

#include "archivestub/stub_dialog.h"
#include "archivestub/stub_run.h"
#include "archivestub/wx_stub_host.h"
#include "platform/paths.h"
#include "platform/ui/toolkit.h"

int main() {
    platform::ui::logToolkitAssertions();
    platform::ui::ToolkitSession session;
    archivestub::WxStubHost host(session.ok());
    return archivestub::runStub(host, platform::programPath(), [&](archivestub::StubRunParams& params) {
        // A package that asks for its dialog cannot be unpacked without a display.
        if (!session.ok())
            return 1;
        archivestub::ArchiveStubDialog dialog(params, host);
        host.attach(&dialog);
        dialog.ShowModal();
        host.attach(nullptr);
        return dialog.exitStatus();
    });
}

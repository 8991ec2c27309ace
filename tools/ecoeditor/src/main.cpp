// EcoEditor [-b] [-k] [-c] [-n] [-u] [-v] [-r] [-x] [-f] ... boardA[.qel] report netlistB[.mnl] output[.qel] [map]
#include "ecoeditor/eco_job.h"
#include "ecoeditor/report_host.h"

#include "ecoeditor_wx/report_dialog.h"
#include "toolshell/tool_shell.h"
#include "toolshell_ui/window_host.h"

#include "platform/ui/toolkit.h"

int main(int argc, char** argv) {
    platform::ui::logToolkitAssertions();
    // With a user to ask, the ECO is accepted or discarded in the report dialog.
    ecoeditor::wxui::WxReportHost reportHost;
    ecoeditor::setEcoReportHost(&reportHost);
    const toolshell::ToolDefinition tool{"EcoEditor", ecoeditor::DovaVurJob};
    const int status = toolshell::ToolMain(tool, argc, argv, toolshell::ui::makeWindowHost);
    ecoeditor::setEcoReportHost(nullptr);
    return status;
}

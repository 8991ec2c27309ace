// EcoEditor [-b] [-k] [-c] [-n] [-u] [-v] [-r] [-x] [-f] ... boardA[.qel] report netlistB[.mnl] output[.qel] [map]
#include "ecoeditor/eco_job.h"

#include "toolshell/tool_shell.h"
#include "toolshell_ui/window_host.h"

int main(int argc, char** argv) {
    const toolshell::ToolDefinition tool{"EcoEditor", ecoeditor::DovaVurJob};
    return toolshell::ToolMain(tool, argc, argv, toolshell::ui::makeWindowHost);
}

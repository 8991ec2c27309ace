// The symbol drawn into a DXF file.
#include "capture/part_editor/sym_commands.h"

#include "capture/error_reporter.h"
#include "capture/gr_dxf.h"
#include "capture/part_editor/sym_draw.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_state.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <algorithm>

namespace capture {

int symCommands::exportDxf(symState& state, const std::string& given) {
    if (!state.symbol)
        return 1;
    std::string path = given;
    if (path.empty()) {
        path = host_.chooseSaveFile("Export", "DXF Files (*.dxf)|*.dxf|", "");
        if (path.empty())
            return 1;
    }
    // The drawing's frame: the symbol's box with its texts and pins, and a margin.
    zbox frame{0, 0, state.symbol->width, state.symbol->height};
    zbox extent{};
    if (state.symbol->extent(extent, true) == 0) {
        extent.normalize();
        frame = {std::min(frame.x1, extent.x1), std::min(frame.y1, extent.y1), std::max(frame.x2, extent.x2),
                 std::max(frame.y2, extent.y2)};
    }
    frame = {frame.x1 - 10, frame.y1 - 10, frame.x2 + 10, frame.y2 + 10};
    int error = 0;
    zfile out(path, "w", &error);
    if (error != 0) {
        errorReporter::showError(symmsg::exportFailed, 0, path.c_str());
        return symmsg::exportFailed;
    }
    {
        grDXF env(&out, 0.01);
        currentDrawenv scope(&env);
        env.beginDraw(drawNow, &frame, nullptr);
        env.beginPage();
        drawSymbolAt(state, zpoint{0, 0});
        env.endPage();
        env.endDraw(false, false);
    }
    if (out.close() != 0) {
        errorReporter::showError(symmsg::exportFailed, 0, path.c_str());
        return symmsg::exportFailed;
    }
    host_.setPrompt(resText(symmsg::exportComplete) + path);
    return 0;
}

} // namespace capture

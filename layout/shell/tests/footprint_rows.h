#pragma once
// What the footprints and padstacks panes list of one footprint, in the lines the footprint
// tools' independent reader (layout/footprints/tests/footprint_reader.py FILE NAME) prints of it
// from a library file: "SYM name", "PAD pin x y" per pad (base units), then "THRU name" per
// padstack. The panes' tests and the window walks compare the two.
#include "pcb/panes/footprints_pane.h"
#include "pcb/panes/padstacks_pane.h"

#include <tsn_test/support.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace pcbshell {

inline std::string paneFootprintLines(const pcb::panes::CFootprintsPane& footprints,
                                      const pcb::panes::CPadstacksPane& padstacks, const std::string& name) {
    using pcb::panes::CFootprintsPane;
    std::ostringstream out;
    bool inside = false;
    for (size_t i = 0; i < footprints.rowCount(); ++i) {
        const pcb::panes::SheetRow& r = footprints.row(i);
        if (r.sub == 0) {
            inside = r.cells[CFootprintsPane::Name].text == name;
            if (inside)
                out << "SYM " << name << "\n";
        } else if (inside) {
            out << "PAD " << r.cells[CFootprintsPane::Pad].text << " " << r.cells[CFootprintsPane::X].value << " "
                << r.cells[CFootprintsPane::Y].value << "\n";
        }
    }
    for (size_t i = 0; i < padstacks.rowCount(); ++i)
        if (padstacks.row(i).sub == 0)
            out << "THRU " << padstacks.row(i).cells[pcb::panes::CPadstacksPane::Name].text << "\n";
    return out.str();
}

// The reader's lines of the footprint in the library file ("" and a failure when it cannot read it).
inline std::string libraryFootprintLines(const std::filesystem::path& library, const std::string& name) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "layout/footprints/tests/footprint_reader.py").string(), library.string(),
         name});
    if (r.exitCode != 0) {
        ADD_FAILURE() << r.output;
        return {};
    }
    return r.output;
}

} // namespace pcbshell

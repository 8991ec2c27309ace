#pragma once
// The independent readers of schematic files beside this header, run on a file:
// check_schematic_file.py (exit code 0 and one line per page when the file is sound, else 1 and
// the fault) and schematic_designators.py (the designator each part shows, "<page> <id> <name>").

#include <tsn_test/support.h>

#include <filesystem>
#include <string>

namespace capture::test {

inline tsn::test::ToolResult checkSchematicFile(const std::filesystem::path& file) {
    const std::filesystem::path reader =
        tsn::test::projectDir() / "schematic" / "document" / "tests" / "check_schematic_file.py";
    return tsn::test::runTool({tsn::test::pythonProgram(), reader.string(), file.string()});
}

inline tsn::test::ToolResult designatorsInFile(const std::filesystem::path& file) {
    const std::filesystem::path reader =
        tsn::test::projectDir() / "schematic" / "document" / "tests" / "schematic_designators.py";
    return tsn::test::runTool({tsn::test::pythonProgram(), reader.string(), file.string()});
}

} // namespace capture::test

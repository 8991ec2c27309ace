#pragma once
// The merge report: lines about what a merge did with each object, written to "merge.txt" beside
// the board merged in while a board merge (DbLoad types 4 and 5) runs, and always to layout.log
// as "Merge file: " followed by the line.

#include <string>

namespace boarddb::files {

class MergeReport {
public:
    // Starts collecting the report file with its first line; `board` is the file merged in.
    static void open(const std::string& firstLine, const std::string& board);
    static void line(const std::string& text);
    // Writes "merge.txt" with the last line and shows it unless the run is a batch run; false
    // when the file could not be written.
    static bool close(const std::string& lastLine);
};

} // namespace boarddb::files

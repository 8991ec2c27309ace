#pragma once
// The optimizer parameter file (".opt" beside the root schematic): the named design parameters an
// optimisation varies, in a section of a text file whose other content is carried over.
//
//   <lines before the section>      a new file gets "* Version 1.0"
//   @params
//   changed
//   param <name> <enabled>          per parameter, two lines
//   val <current> <initial> <lower> <upper> <tolerance>
//   <following sections>            from the first line beginning with '@' after the parameters
//
// Fields are separated by blanks, tabs, carriage returns or line feeds; a field that begins with
// a double quote runs to the next one (quotes removed). A field that holds a blank, a tab or
// nothing is written in double quotes.

#include <string>
#include <vector>

namespace capture {

class messageLog;

// One parameter as the file holds it (a part keeps its parameters in attributes: see
// capture/opt_param.h of the model).
struct optFileParam {
    std::string name;
    int enabled = 0;
    std::string initial = "0", current = "0", lower = "0", upper = "0", tolerance = "0";
    bool operator==(const optFileParam&) const = default;
};

using optFileParams = std::vector<optFileParam>;

namespace optParamFile {

// The schematic path with the extension ".opt".
std::string fileName(const std::string& schematicPath);

// Reads the parameters into the list (replacing it); 0, or -1 when the file cannot be opened or
// has no "@params" line (the list is then untouched). A malformed parameter is reported to the
// log with the file and its line number and ends the reading with -2; the parameters before it
// stay.
int read(const std::string& file, optFileParams& list, messageLog* log = nullptr);

// Writes the parameters through the atomic writer, keeping every other line of the old file
// (comment and empty lines included); 0, or -1 when the file cannot be written (the old one
// stays as it was).
int write(const std::string& file, const optFileParams& list, std::string* error = nullptr);

} // namespace optParamFile

// ".param <name> = <value>" per parameter, with the current value (useCurrent) or the initial one.
std::string writeParams(const optFileParams& list, bool useCurrent);

} // namespace capture

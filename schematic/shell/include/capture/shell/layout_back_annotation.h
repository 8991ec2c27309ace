#pragma once
// The layout program's backward ECO file taken in when a schematic opens: with the layout
// format "WENDARO", the program asks itself, through its own link, for a "BackAnnotate" of the
// schematic's ".bco" file, carried out once no command runs (the dispatcher's BackAnnotate,
// `schedCompanion::backAnnotateFromFile`). One request at a time: until that BackAnnotate has
// run, opening further schematics asks for nothing.

#include <string>

namespace companion {
class companionServer;
}

namespace capture {

class CVschedDoc;

// 0 when the request was queued; 1 when it does not apply (a request pending, another layout
// format, no link of its own, a schematic without a file or without a ".bco" file beside it)
// or the link did not take it.
int requestLayoutBackAnnotation(const CVschedDoc& document, ::companion::companionServer* ownLink);

// The BackAnnotate a request led to has run: the next schematic that opens may ask again.
void endLayoutBackAnnotation();

// The backward ECO file beside a schematic: the schematic's path with the extension ".bco".
std::string backwardEcoFileOf(const std::string& schematicPath);

} // namespace capture

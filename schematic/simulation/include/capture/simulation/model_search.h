#pragma once
// Where a model or subcircuit of a design is defined: the design's libraries and include files
// (names relative to the design's folder), then the libraries configured for every design.

#include <string>
#include <vector>

namespace capture {

class analysisSet;

struct modelDefinitionPlace {
    std::string library; // the file's full path
    int line = 0;        // the statement's line, 0 when not found
};

// The first definition of `name` (compared without regard to case). With `namesLike`, the
// names defined in the searched files that begin with `name` are collected as well. Without
// `configuredToo` only the set's own files are searched.
modelDefinitionPlace findModelDefinition(const analysisSet& set, const std::string& designFolder,
                                         const std::string& name, std::vector<std::string>* namesLike = nullptr,
                                         bool configuredToo = true);

// The libraries of the set that name the file (relative names against the design's folder).
bool listsLibrary(const analysisSet& set, const std::string& designFolder, const std::string& library);

} // namespace capture

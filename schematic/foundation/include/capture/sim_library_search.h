#pragma once
// The simulator's libraries: the search for a model, subcircuit or stimulus definition in the
// files the directive lines (".lib", ".inc", ".stmlib") configured under "ZUDUZI NETLIST"
// LINE1, LINE2, ... name, found along the library search path and followed into the files
// they name; and the stimulus names of a stimulus file.

#include "capture/list2p.h"
#include "capture/zpath.h"

namespace capture {

// Hook polled before each file and line; answers true when the user cancelled.
using cancelCheckFn = bool (*)();
cancelCheckFn setSimSearchCancelCheck(cancelCheckFn fn);

int findSimulatorDefinition(const char* fileName, const char* searchDirs, const char* wantedName,
                            zpath& outPath, const char* stimulusKind, list2p* collect);
// The names of the stimuli a stimulus file defines that match the wildcard pattern, added to the
// list once whatever their case (the caller frees them): every stimulus, or only the digital
// ones (form STIM) for the kind "digital" and the others for "analog". 0 after the whole file
// (or the reader's error); -1 when the path names no file that can be read.
int collectStimulusNames(const char* libraryPath, const char* stimulusKind, const char* pattern,
                         list2p* names);

} // namespace capture

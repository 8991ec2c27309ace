#pragma once
// The steps of the EcoEditor job, each over the job's state; 1 when the step succeeded, 0 when
// it failed (it has written its error lines).

#include "eco_state.h"

namespace ecoeditor {

// Reads file B (opened for reading by the job) into the store, checks its units against A's,
// scales B to A's base units, collapses sections and resolves the footprints.
int32_t EcoReadFileB(EcoJobState& job);
// Components that share a reference designator become one.
void EcoCollapseSections(EcoJobState& job);
// Every B component's footprint: in A, else in the footprint libraries, else through the part
// tables. A component's footprint field then holds minus the A footprint id (0: none found).
int32_t EcoExtractFootprints(EcoJobState& job);
// Reads the section SCHGLOBAL of the product INI file into the job's user divisor (logged in
// layout.log); the divisor.
int32_t EcoReadGlobals(EcoJobState& job);
// The footprint library index: the libraries of the INI section LIBRARY, or the footprint-map
// file alone when one is given.
void EcoBuildLibraryIndex(EcoJobState& job);
// The library file that holds the footprint, or empty (the index is built when it was not).
std::string EcoFindLibrary(EcoJobState& job, std::string_view footprint);
// The second chance by part name during the component merge; the A footprint id, 0 for none.
int32_t EcoFootprintFromPart(EcoJobState& job, BComponent& comp);
// Rebuilds B's package (its number) with one pin per pad of A's footprint (its id), each pin
// taken from the package pin whose B footprint pad has the same pin name; B's footprint of the
// package's number is left out of the merge. 0 when a pad of B's footprint found no pad in A's
// (each such pad is an error line).
int32_t EcoBuildPackageFromFootprint(EcoJobState& job, int32_t package, int32_t footprint);
// The component flag asking for its package to be rebuilt from the footprint it resolves to;
// cleared once that was done.
inline constexpr uint16_t CompPackageFromFootprint = 0x2000;
// Pairs B's layers, padstacks, footprints, packages and components with A's.
int32_t EcoMapFiles(EcoJobState& job);
// Pairs B's nets with A's.
void EcoMapNets(EcoJobState& job);
// Writes file B into A: with switch x B's free obstacles and texts, with r nets and attributes,
// otherwise everything from layers to pin maps. 0 when a component has no footprint.
int32_t MergeAB(EcoJobState& job);
// Removes A's components and nets that B lacks (not with switch n, x or r).
void EcoDeleteUnused(EcoJobState& job);
// A's connections follow B's nets.
int32_t MergeConn(EcoJobState& job);

} // namespace ecoeditor

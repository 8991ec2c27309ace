#pragma once
// The DXF import: a new design from a technology file, then the entities of a DXF drawing as
// its obstacles, texts, components, pads and mounting holes, as the mapping file says.
namespace dxfxchg {

void ResetImportState();
// Builds the design; the run unwinds on a fatal error, after the new design was deleted and
// the design active before was made active again.
void ImportDxf();
void CloseImportDebugListing();

} // namespace dxfxchg

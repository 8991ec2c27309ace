#pragma once
// DxfXchg, the DXF exchange library: the active BoardDb design to a DXF drawing, and a DXF
// drawing to a new active design.

#define DXFXCHG_API __attribute__((visibility("default")))

// Builds a new active design from the technology file and mapping file found as support files
// and the DXF file. With a DXF name the import runs silently; without one the import dialog
// runs. 1 when a design was imported, 0 otherwise.
DXFXCHG_API int DXF2QEL(const char* designName, const char* dxfName);
// Shows the export dialog and writes the active design as a DXF file.
DXFXCHG_API void QEL2DXF(const char* designName);

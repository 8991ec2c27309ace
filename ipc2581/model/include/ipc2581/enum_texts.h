#pragma once
// The texts that the file carries for the integer codes of the data model. Each function gives
// the text of a code, or the text the format uses for any code it does not list.

#include "ipc2581/export_macro.h"

#include <string>

namespace IPC2581Structures {

// 1 INCH, 2 MILLIMETER, 3 MICRON, any other "".
IPCEXCHANGE_API std::string UnitsName(int units);
// 0 NONE, 1 ROUND, 2 SQUARE, any other "".
IPCEXCHANGE_API std::string LineEndName(int lineEnd);
// 2 DESIGN, 3 FABRICATION, 4 ASSEMBLY, 5 TEST, any other FULL.
IPCEXCHANGE_API std::string FunctionModeText(int mode);
// 1 SENDER ... 9 BILLTO, any other OTHER.
IPCEXCHANGE_API std::string RoleFunctionText(int roleFunction);
// 2 CAGE, any other DUNS.
IPCEXCHANGE_API std::string EnterpriseCodeTypeText(int codeType);
// 1 ALPHA, 2 BETA, 3 CERTIFIED, any other SELFTEST.
IPCEXCHANGE_API std::string CertificationStatusText(int status);
// 1 ASSEMBLYDRAWING ... 22 SPECSOURCECONTROLDRAWING, any other "".
IPCEXCHANGE_API std::string CertificationCategoryText(int category);
// 1 NONE ... 7 PIN_ONE, any other "" (0 means the attribute is left out).
IPCEXCHANGE_API std::string MarkingUsageText(int usage);
// 1 PLATED, 3 VIA, any other NONPLATED.
IPCEXCHANGE_API std::string PlatingStatusText(int status);
// 1 SIGNAL ... 39 COMPONENT_BOTTOM, any other OTHER.
IPCEXCHANGE_API std::string LayerFunctionText(int layerFunction);
// 1 TOP ... 6 NOTAPPLICABLE, any other NONE.
IPCEXCHANGE_API std::string LayerSideText(int side);
// 1 BOARD ... 8 MISC, any other UNDEFINED (0 means the attribute is left out).
IPCEXCHANGE_API std::string LayerContextText(int context);
// 1 CARBIDE ... 5 EXTENSION, any other UNDEFINED.
IPCEXCHANGE_API std::string DrillToolTypeText(int type);
// 1 INCHFRACTION, 2 WIREGAUGE, 3 LETTER, 4 MILLIMETER, any other CUSTOM (0 means the
// attribute is left out).
IPCEXCHANGE_API std::string BitUnitText(int bitUnit);
// 1 LAMINATE, 2 METAL, 3 MASK, any other OTHER.
IPCEXCHANGE_API std::string WhereMeasuredText(int whereMeasured);
// 1 MICROSTRIP ... 10 EDGE_COUPLED_COPLANAR_WAVEGUIDE_MICROSTRIP, any other UNDEFINED.
IPCEXCHANGE_API std::string ImpedanceTypeText(int type);
// 1 THRU, 2 BLIND, any other SURFACE.
IPCEXCHANGE_API std::string PinTypeText(int type);
// 2 MECHANICAL, any other ELECTRICAL.
IPCEXCHANGE_API std::string PinElectricalTypeText(int type);
// 2 SURFACE_MOUNT_PAD ... 7 HOLE, any other SURFACE_MOUNT_PIN.
IPCEXCHANGE_API std::string PinMountTypeText(int mountType);
// 1 SMT, 2 THMT, any other OTHER.
IPCEXCHANGE_API std::string ComponentMountTypeText(int mountType);
// 2 CLK, 3 FIXED, 4 GROUND, 5 SIGNAL, 6 POWER, any other UNUSED.
IPCEXCHANGE_API std::string NetClassText(int netClass);
// 2 MIDDLE, any other END.
IPCEXCHANGE_API std::string NetNodeText(int netNode);
// 1 EXPOSED ... 4 COVERED, any other UNDEFINED.
IPCEXCHANGE_API std::string ExposureText(int exposure);
// 1 AXIAL_LEADED ... 36 SOPIC ... 48 TRIMPOT_TH, any other OTHER.
IPCEXCHANGE_API std::string PackageTypeText(int type);
// 1 ELECTRICAL, 2 PROGRAMMABLE, 3 MECHANICAL, 4 MATERIAL, any other UNDEFINED.
IPCEXCHANGE_API std::string BomCategoryText(int category);
// 1 COMPONENT, 2 BOARDFAB, 3 ASSEMBLY, 4 TESTING, 5 DATAQUALITY, any other UNDEFINED.
IPCEXCHANGE_API std::string DfxCategoryText(int category);
// 1 UNLIMITED ... 8 BAKE, any other "".
IPCEXCHANGE_API std::string MoistureSensitivityText(int level);

} // namespace IPC2581Structures

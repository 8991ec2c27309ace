#pragma once
// The pad-array wizard as windows: the sheet with one page per style, each page's fields, its
// preview of the pads and its style sample; the array alphabet and the padstack choice.

#include "pcb/footprints/pad_array_sheet.h"

#include <functional>
#include <string>

class wxDialog;
class wxWindow;

namespace pcb::fp::wxui {

// Runs the wizard modally over the active design; 1 when a footprint was created. A test's
// `whileShown` runs once the sheet is on screen.
int RunPadArrayWizard(wxWindow* parent, const std::string& footprintName,
                      const std::function<void(wxDialog&)>& whileShown = {});

// Control ids of a page's fields, by axis and item.
int itemId(bool xAxis, PadArrayPage::Item item);
inline constexpr int idStaggerW = 22042, idStaggerZ = 22043, idRadius = 22073, idAngle = 22072,
                     idRowDelta = 22065, idShowNames = 22030, idShowDrill = 22069, idCorner = 22071,
                     idCenter = 22070, idNumeric = 22107, idAlphaNumeric = 22109, idSilkscreen = 22114,
                     idNotch = 22115, idSilkSpacing = 22117, idPlace = 22116, idPlaceSpacing = 22119,
                     idPlaceHeight = 22130, idSilkSpacingLabel = 22123, idBrowseDefault = 22034,
                     idBrowsePin1 = 22035, idPreview = 22137, idSample = 22165, idReset = 22169,
                     idAlphabet = 22132, idJedec = 22001, idFirstLetter = 22002, idPadstackList = 22032;

} // namespace pcb::fp::wxui

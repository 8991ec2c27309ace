#pragma once
// The colour choice of the Display pane and the formatting grid: a pop-up with "None", the
// picker palette and "More colors..." (the toolkit's colour chooser). Colours are the layers'
// 0x00BBGGRR values; -1 is "None". A shared colour control may replace this one.

#include <wx/colour.h>

#include <cstdint>
#include <functional>
#include <optional>

class wxWindow;
class wxBitmap;

namespace capture {

wxColour toolkitColour(int32_t colour);
int32_t layerColourOf(const wxColour& colour);
// A swatch of the colour (a white box with a cross for "None").
wxBitmap colourSwatch(int32_t colour, int width, int height);
// Shows the pop-up over the window at its pointer; the colour chosen, or nothing.
std::optional<int32_t> chooseColour(wxWindow& over, int32_t current);
// While set, `chooseColour` asks this instead of the user (tests).
void setColourChoiceAnswer(std::function<std::optional<int32_t>(int32_t current)> answer);

} // namespace capture

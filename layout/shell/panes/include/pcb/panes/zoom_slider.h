#pragma once
// The display bar's zoom slider: 31 positions, 0..15 for 1 % to 100 % and 15..30 for 100 % to
// 400 % (reversed: the top of a vertical slider is the largest zoom). The two conversions are
// inverse within one position over the whole range.

namespace pcb::panes {

inline constexpr int ZoomSliderPositions = 31;

// The slider position of a zoom factor (1.0 is 100 %), clamped to 0..30; a factor that is no
// number sits at the smallest zoom.
int ZoomToSliderPos(bool reversed, double zoom);
// The zoom factor of a slider position (clamped to 0..30), at least 0.01.
double SliderPosToZoom(int pos, bool reversed);

} // namespace pcb::panes

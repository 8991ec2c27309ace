#pragma once
// The board preview of the manufacturing-file preview: one layer of the open design at a time
// as the IPC-2581 export writes it (the layer's film chooses what shows), plotted by the plot
// library, black on white, zoomed about the pointer by the wheel and the page's slider and
// panned while the middle button is held. This is its geometry and its plot capture; the window
// (wx/) draws what it holds.

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::dialogs {
class LayoutDialogHost;
}

namespace pcb::settings {

// One piece of a layer's plot in board units.
struct PreviewShape {
    enum Kind { Line, Disc, Ring, Box, Label } kind = Line;
    std::vector<std::pair<int32_t, int32_t>> points; // Line: the path (a shape's outline too)
    int32_t x = 0, y = 0;                            // Disc, Ring, Box, Label: the centre
    int32_t width = 0, height = 0;                   // line width; Disc/Ring/Box size; Label height
    int32_t inner = 0;                               // Ring
    std::string text;                                // Label
};

struct PreviewBox {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool empty() const { return x1 >= x2 || y1 >= y2; }
};

// Puts in the colour rules that show what the IPC-2581 export writes on `layer`: the entries of
// the layer's film, or, when it has none or an empty one, every object of the layer and of the
// global layer 0.
void showExportedLayer(int32_t layer);
// A layer's plot: what the plot library draws through showExportedLayer's rules (the design's
// own rules are put back).
std::vector<PreviewShape> capturePreviewLayer(int32_t layer);

// The design's extents (all its obstacles on the board) and the board outline's (its outlines
// and height keep-ins); the design header's extents where there is none.
struct PreviewExtents {
    PreviewBox design, outline;
};
PreviewExtents previewExtents();
// The design's layers 1..count as "n name" for the page's layer list.
std::vector<std::string> previewLayerNames();

// The preview's print commands: the shown layer, every layer, or the layers chosen in "Select
// Layers for Printing"; each layer a page of the layer-by-layer print (one Print/Plot dialog).
enum PreviewPrintCommand { PrintThisPage = 33296, PrintAllPages = 33297, PrintPageRange = 33298 };
// The count of pages printed; 0 on a design without extents or when the designer cancelled.
int PreviewPrint(dialogs::LayoutDialogHost& host, int command, int16_t currentLayer);

class CIPC2581Preview {
public:
    // The design's and the outline's extents, each padded by 5 % on each side (lower side first,
    // truncated): the zoom spans the design's, and the first view shows the padded outline at
    // the factor of its share of the design.
    void initialise(const PreviewBox& design, const PreviewBox& outline);
    bool initialised() const { return initialised_; }
    const PreviewBox& extents() const { return extents_; }

    // Clamped to [0.02, 1.0]; the view spans that fraction of the padded extents.
    void SetZoomFactor(double factor);
    double zoomFactor() const { return factor_; }
    // The slider's position (2..100) for the factor.
    int sliderPosition() const;

    // The client area in pixels; the view fits into it keeping its aspect.
    void setClientSize(int width, int height);
    double unitsPerPixel() const;
    // Board point under a client pixel, and back (screen y grows downwards).
    std::pair<double, double> boardAt(double px, double py) const;
    std::pair<double, double> pixelOf(double bx, double by) const;

    // One wheel notch (120) changes the factor by 0.05, away from the user zooms in; the board
    // point under the pointer stays there. Nothing on an empty design.
    void ZoomAtPoint(int delta, int x, int y);
    // One pan tick: the view moves by the pointer's distance from the anchor (faster further
    // out), then is pushed back inside the padded extents.
    void panStep(int anchorX, int anchorY, int pointerX, int pointerY);

    double centreX = 0, centreY = 0;
    double viewWidth = 0, viewHeight = 0;
    int16_t currentLayer = 1;

private:
    PreviewBox extents_;
    double factor_ = 1.0;
    int clientW_ = 1, clientH_ = 1;
    bool initialised_ = false;
};

} // namespace pcb::settings

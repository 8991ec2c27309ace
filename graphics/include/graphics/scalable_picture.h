#pragma once
// A picture that keeps its lines and texts at any size: an SVG document parsed once (librsvg)
// and drawn stretched into a box on any device context, so that a PDF or SVG file keeps it as
// vectors and an image gets it smoothed at the image's resolution. The schematic's metafile
// pictures are played into such documents.

#include "graphics/geometry.h"

#include <memory>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

namespace capture {

class scalablePicture {
public:
    // The document of the SVG text; null with the parser's reason when it is none that can be
    // drawn (not well-formed, or without a size of its own). Nothing outside the text is read:
    // the document has no base, so it cannot name another file. `largestText` is the largest
    // font size in the document's units, which the caller keeps within what the text renderer
    // measures (the schematic's pictures: picture_document.h); it bounds the box drawn into.
    static std::shared_ptr<const scalablePicture> parse(std::string_view svg, std::string* error = nullptr,
                                                        double largestText = 0);
    ~scalablePicture();
    scalablePicture(const scalablePicture&) = delete;
    scalablePicture& operator=(const scalablePicture&) = delete;

    // The document's own size in pixels.
    double width() const { return width_; }
    double height() const { return height_; }

    // The whole document stretched into the box (device pixels) of the context, clipped to it;
    // false when the renderer gave up part way, or when the box is so large that a text would be
    // more than 60,000 pixels high (nothing is drawn then).
    bool render(cairo_t* cr, const zbox& box) const;

private:
    struct handle;
    scalablePicture(handle* h, double width, double height);
    handle* handle_;
    double width_;
    double height_;
    double largestText_ = 0; // the largest font size in the document's units
};

} // namespace capture

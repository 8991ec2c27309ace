// A picture file as a schematic page's picture reads it: the input loaded as a metafile and as a
// bitmap by the holders (which check its framing and play a metafile into its document), and a
// loaded metafile drawn stretched into a small image, as the window and the PNG output draw it.
// The holders promise a status of their list, an image only when loaded, and nothing drawn past
// the box.
#include "fuzz/support.h"

#include "capture/picture.h"

#include <graphics/device_context.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void expectStatus(int status, const char* holder) {
    using namespace capture::picstatus;
    if (status != loaded && status != badData && status != unsupportedHeader && status != outOfMemory)
        fuzz::fault(std::string(holder) + " gave status " + std::to_string(status));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace capture;
    const std::vector<uint8_t> bytes(data, data + size);

    XMetafile metafile;
    expectStatus(metafile.loadBytes(bytes), "the metafile");
    const pictureImage image = metafile.image();
    if ((metafile.status == picstatus::loaded) != (image.scalable != nullptr))
        fuzz::fault("a metafile's document without its load, or a load without one");
    if (metafile.status != picstatus::loaded && metafile.lastError.empty())
        fuzz::fault("a metafile refused without saying why");
    if (metafile.status == picstatus::loaded && (std::abs(int64_t{metafile.size().x}) > kLargestPictureSide ||
                                                 std::abs(int64_t{metafile.size().y}) > kLargestPictureSide))
        fuzz::fault("a metafile loaded with a size out of a page's reach");
    if (image.scalable) {
        // A white image with the picture in its middle: the margin must stay white.
        auto dc = deviceContext::createImage(48, 32);
        if (!dc)
            fuzz::fault("no image");
        dc->fillSolid(zbox{0, 0, 48, 32}, rgbColor(255, 255, 255));
        dc->drawPicture(image, zbox{8, 8, 40, 24});
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 48; ++x)
                if ((x < 7 || x > 40 || y < 7 || y > 24) && dc->pixel(x, y) != rgbColor(255, 255, 255))
                    fuzz::fault("the metafile drew outside its box");
        XMetafile copy;
        copy.assign(metafile);
        if (copy.image().scalable != image.scalable || copy.size().x != metafile.size().x)
            fuzz::fault("a copy of a metafile is another picture");
    }

    XDibImage bitmap;
    expectStatus(bitmap.loadBytes(bytes), "the bitmap");
    if (bitmap.status == picstatus::loaded && (bitmap.width() <= 0 || bitmap.height() == 0))
        fuzz::fault("a bitmap loaded without a size");
    return 0;
}

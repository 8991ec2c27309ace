#include "capture/wx_picture_decoder.h"

#include <wx/image.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace capture {

std::optional<pictureDecoder::decoded> wxPictureDecoder::decode(const std::vector<uint8_t>& fileBytes, char kind) {
    if (kind != XDibImage::kLetter || fileBytes.empty())
        return std::nullopt;
    // A file the holder accepted may still hold what the handler cannot read: the picture then
    // draws as its frame, and the handler's complaint stays out of the program's log window.
    wxLogNull quiet;
    wxMemoryInputStream in(fileBytes.data(), fileBytes.size());
    wxImage image;
    wxBMPHandler handler;
    if (!handler.LoadFile(&image, in, false, -1) || !image.IsOk())
        return std::nullopt;
    decoded out;
    out.width = image.GetWidth();
    out.height = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const size_t count = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    out.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = alpha ? alpha[i] : 255;
        const auto premultiplied = [a](unsigned char c) { return (uint32_t{c} * a + 127) / 255; };
        out.pixels[i] = a << 24 | premultiplied(rgb[3 * i]) << 16 | premultiplied(rgb[3 * i + 1]) << 8 |
                        premultiplied(rgb[3 * i + 2]);
    }
    return out;
}

void installPictureDecoder() {
    static wxPictureDecoder decoder;
    if (!pictureDecoder::installed())
        pictureDecoder::install(&decoder);
}

} // namespace capture

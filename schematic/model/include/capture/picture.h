#pragma once
// Pictures: rectangle graphics that show an image file, a device-independent bitmap (.bmp,
// .dib) or a metafile (.wmf, .emf), stretched into their box. They cannot be turned or
// mirrored and are hit anywhere inside their frame.
//
// A picture keeps the file's bytes as they were read and never writes them; its page line names
// the file:
//   i <picture letter> <x1> <y1> <x2> <y2> "<file name>"
// with the letter 'b' (bitmap), 'm' (metafile) or '-' (the image did not load).
//
// The holders read and check the files themselves (bitmap and enhanced-metafile headers of our
// own), so that a damaged file is refused and nothing is read past its data. A metafile is
// played at load into a scalable document (Windows metafiles by libwmf, enhanced metafiles by
// libemf2svg), which every device draws at any size; one that cannot be played is refused as
// damaged. Turning a bitmap's bytes into pixels is the drawing side's: it installs a
// pictureDecoder.

#include "capture/draw_env.h"
#include "capture/zrect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace capture {

class scalablePicture;
namespace metafileSvg {
struct played;
}

// Message numbers of the pictures.
namespace picerr {
inline constexpr int formatNotSupported = 3027;
inline constexpr int errorReading = 3028;
inline constexpr int errorProcessing = 3029;
} // namespace picerr

// Load statuses of the holders.
namespace picstatus {
inline constexpr int loaded = 0;
inline constexpr int notLoaded = 1;
inline constexpr int alreadyLoaded = 2;
inline constexpr int cannotOpen = 3;
inline constexpr int badData = 4;
inline constexpr int unsupportedHeader = 5; // bitmaps
inline constexpr int outOfMemory = 6;
} // namespace picstatus

// A picture's size in page units is at most this on a side: a metafile whose header gives more
// (a reference device of -2147483648 pixels) is refused rather than given a box out of reach.
inline constexpr int64_t kLargestPictureSide = int64_t{1} << 20;

using pictureBytes = std::shared_ptr<const std::vector<uint8_t>>;

// The drawing side's decoder: the pixels of an image file at the image's size.
class pictureDecoder {
public:
    struct decoded {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint32_t> pixels; // rows top first, 0xAARRGGBB premultiplied
    };
    virtual ~pictureDecoder() = default;
    // kind: 'b' bitmap.
    virtual std::optional<decoded> decode(const std::vector<uint8_t>& fileBytes, char kind) = 0;
    static pictureDecoder* installed();
    static pictureDecoder* install(pictureDecoder* decoder);
};

// A bitmap file: its bytes (shared by copies), the header kind, the palette.
class XDibImage {
public:
    static constexpr char kLetter = 'b';
    static constexpr const char* kReportName = "bitmap";

    // picstatus: loaded, alreadyLoaded, cannotOpen, badData, unsupportedHeader, outOfMemory (the
    // bitmaps loaded in the program would hold more pixels than they may).
    int load(const std::string& path);
    // The same on bytes already read.
    int loadBytes(std::vector<uint8_t> bytes);
    void release();
    void assign(const XDibImage& other);

    // (width, height) of the header; (0, 0) without data.
    zpoint size() const;
    int32_t width() const { return size().x; }
    int32_t height() const { return size().y; }
    // The information header's colours-used value when not 0; else 2 to the bit count when
    // that lies from 2 to 256; else 0.
    int32_t colorCount() const;
    // The pixels through the installed decoder (kept after the first call); none without one.
    pictureImage image() const;
    // Draws into the current drawing environment's box.
    int drawInto(drawenv& env, const zbox& box) const { return env.drawBitmap(image(), box); }

    int status = picstatus::notLoaded;
    int headerKind = 2; // 0 core header, 1 information header, 2 none
    int64_t fileLength = 0;
    pictureBytes data;             // the whole file
    std::vector<uint32_t> palette; // 0x00RRGGBB per colour
    std::string lastError;         // why the last load was refused, when the status does not say

private:
    int check();
    mutable std::shared_ptr<const pictureDecoder::decoded> pixels_;
};

// A metafile: its bytes, its kind, its size and the document it was played into.
class XMetafile {
public:
    static constexpr char kLetter = 'm';
    static constexpr const char* kReportName = "metafile";

    // picstatus: loaded, alreadyLoaded, cannotOpen, badData (could not be made), outOfMemory.
    int load(const std::string& path);
    int loadBytes(std::vector<uint8_t> bytes);
    void release();
    void assign(const XMetafile& other);

    zpoint size() const { return {width_, height_}; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The played document at the metafile's size; none unless loaded.
    pictureImage image() const;
    int drawInto(drawenv& env, const zbox& box) const { return env.drawMetafile(image(), box); }

    int status = picstatus::notLoaded;
    int kind = 3; // 0 standard Windows metafile, 1 enhanced, 2 placeable, 3 none
    int64_t fileLength = 0;
    pictureBytes data;
    std::string lastError; // the text of the last conversion failure

private:
    int check();
    // loaded when the size found is one a page can hold; else badData with the reason.
    int sizeWithinReach();
    // Takes the played document; false (lastError = failure) when there is none to draw.
    bool loadPlayed(const metafileSvg::played& played, const char* failure);
    int32_t width_ = 0;
    int32_t height_ = 0;
    // Shared by copies: it is never changed once made.
    std::shared_ptr<const scalablePicture> picture_;
};

// 0 metafile, 1 bitmap, 2 unsupported (after message 3027), by the last four characters of
// the name, ignoring case.
int classifyPictureFile(const std::string& name);
// The file's name looked up in the working folder and then along the library path; the full
// path when found, else the name as given.
void resolvePictureFile(std::string& name);

// While one lives, relative picture names that are read are looked up in `folder` first: the
// folder of the design whose page is read, so that a design opened by its full path from
// another working folder finds its pictures. The name written stays as it was read.
class pictureFolderScope {
public:
    explicit pictureFolderScope(const std::string& folder);
    ~pictureFolderScope();
    pictureFolderScope(const pictureFolderScope&) = delete;
    pictureFolderScope& operator=(const pictureFolderScope&) = delete;

private:
    std::string previous_;
};
// The file a picture name read from a page is loaded from: for a relative name, the file of
// that name in the scope's folder when there is one, else the name as written.
std::string pictureLoadPath(const std::string& name);

class zPicture : public zrect {
public:
    explicit zPicture(int32_t layer) : zrect(layer) {}

    int rotate90(const zpoint&, int = 0) override { return 1; }
    int mirror(const zpoint&, const int32_t*) override { return 1; }
    int drawSelected(const zpoint* offset, const zbox* clip) override;
    int drawPlain(const zpoint* offset) override;
    int drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int write(zfile& file) const override;
    char kindLetter() const override { return 'i'; }
    bool hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) override;
    bool canRotate() const override { return false; }
    bool canMirror() const override { return false; }
    bool rotateFits(const zpoint*, const zpoint*, const zpoint*) override { return false; }
    bool mirrorFits(const zpoint*, const zpoint*, const zpoint*) override { return false; }
    int getFillState() const override { return 2; }
    virtual void setPictureFile(const std::string&) {}

    // The page line without its line feed.
    std::string lineText() const;

    std::string fileName;
    char pictureLetter = '-';

protected:
    void copyPicture(const zPicture& other);
    int drawFrame(const zpoint* offset, const zbox* clip);
};

// The behaviour dibitmap and metafile share, on their holder.
template <class Holder> class heldPicture : public zPicture {
public:
    explicit heldPicture(int32_t layer) : zPicture(layer) {}

    int draw(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored, bool drawImage, bool,
             bool, const zbox* clip) override;
    int erase(const zpoint* offset, const zpoint* pivot, int32_t rotation, bool mirrored) override;
    int drawSelected(const zpoint* offset, const zbox* clip) override;
    char* parseLine(zfile& file, char* line, int32_t size, int32_t& err) override;
    // Loads the image; on success the box becomes the image's size and the letter is set.
    void setPictureFile(const std::string& name) override;
    // The same, the image read from `path` while the picture keeps `name` as its file name.
    void setPictureFile(const std::string& name, const std::string& path);
    // 1 when the image is loaded; otherwise the consistency report "<kind>, Not Created".
    int checkCreated() const;
    // (0, 0) and the image size with a drawing environment and a loaded image.
    bool imageSize(zpoint& origin, zpoint& extent) const;

    Holder holder;
};

class dibitmap final : public heldPicture<XDibImage> {
public:
    explicit dibitmap(int32_t layer) : heldPicture(layer) {}
    dibitmap(const std::string& file, int32_t layer);
    gprim* clone() const override;
};

class metafile final : public heldPicture<XMetafile> {
public:
    explicit metafile(int32_t layer) : heldPicture(layer) {}
    metafile(const std::string& file, int32_t layer);
    gprim* clone() const override;
};

// The picture of a file on the layer: a bitmap or a metafile by the file's name. Null for a
// name of another kind (3027 shown) or an image that could not be made (reported).
std::unique_ptr<zPicture> makePicture(const std::string& file, int32_t layer);

} // namespace capture

#include "capture/picture.h"
#include "capture/picture_layout.h"
#include "capture/zpath.h"

#include "metafile_svg.h"

#include "graphics/scalable_picture.h"

#include <uemf.h>
#include <uemf_safe.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace capture {

namespace {

namespace pl = piclayout;

// Image files larger than this are refused as unreadable rather than held in memory.
constexpr int64_t kLargestPictureFile = int64_t{512} << 20;
// A bitmap is drawn from its pixels decoded whole (four bytes each, and the decoder's own copy
// while it decodes): one of more pixels than this, 4096 x 4096, would take more memory than a
// page's picture may, and is refused.
constexpr int64_t kMostBitmapPixels = int64_t{1} << 24;

// The bitmaps loaded in the program at once hold at most this many pixels (four of the largest, 256
// MB decoded): a page of many large bitmaps, or several designs' pages, is bounded as one bitmap is.
constexpr int64_t kMostLoadedBitmapPixels = int64_t{4} * kMostBitmapPixels;

std::atomic<int64_t>& loadedBitmapPixels() {
    static std::atomic<int64_t> pixels{0};
    return pixels;
}

// A bitmap file's bytes, holding its share of the loaded pixels while any copy of it lives.
struct countedBitmap {
    std::vector<uint8_t> bytes;
    int64_t pixels = 0;
    countedBitmap() = default;
    countedBitmap(const countedBitmap&) = delete;
    countedBitmap& operator=(const countedBitmap&) = delete;
    ~countedBitmap() { loadedBitmapPixels() -= pixels; }
};

std::string pixelsText(int64_t w, int64_t h) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels";
}

uint16_t picU16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t picU32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
int32_t picI32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(picU32(b, at));
}
int16_t picI16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(picU16(b, at));
}

pictureDecoder*& decoderSlot() {
    static pictureDecoder* decoder = nullptr;
    return decoder;
}

// Reads a whole regular file: the bytes, or the status of the failure. The file is opened
// without waiting (a FIFO named as a picture would hold the page's load until a writer came)
// and refused unless it is a regular file: a FIFO, a device or a folder is not a picture.
int readPictureFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    reason.clear();
    if (path.empty())
        return picstatus::cannotOpen;
    zpath p;
    p.constructFromString(path);
    const std::string native = p.existingNativePath().string();
    // A device is not even opened (opening some does something); what is opened is checked again.
    struct stat named {};
    if (::stat(native.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        reason = "not a file";
        return picstatus::cannotOpen;
    }
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return picstatus::cannotOpen;
    struct fileCloser {
        int fd;
        ~fileCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a file";
        return picstatus::cannotOpen;
    }
    if (st.st_size > kLargestPictureFile) {
        reason = "larger than " + std::to_string(kLargestPictureFile >> 20) + " MB";
        return picstatus::badData;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return picstatus::outOfMemory;
        done += static_cast<size_t>(n);
    }
    return picstatus::loaded;
}

pictureImage imageOf(const std::shared_ptr<const pictureDecoder::decoded>& d) {
    if (!d || d->pixels.empty())
        return {};
    return {d->width, d->height, d->pixels.data()};
}

std::shared_ptr<const pictureDecoder::decoded> decodeWith(const pictureBytes& data, char kind) {
    pictureDecoder* decoder = decoderSlot();
    if (!decoder || !data)
        return nullptr;
    std::optional<pictureDecoder::decoded> d = decoder->decode(*data, kind);
    if (!d || d->width <= 0 || d->height <= 0 ||
        d->pixels.size() != static_cast<size_t>(d->width) * static_cast<size_t>(d->height))
        return nullptr;
    return std::make_shared<const pictureDecoder::decoded>(std::move(*d));
}

// The record types libuemf has a check for. For the others it prints a warning on the standard
// output and lets the record pass, so it is not asked.
bool uemfChecks(uint32_t type) {
    if (type < U_EMR_MIN || type > U_EMR_MAX)
        return false;
    static constexpr uint32_t kUnchecked[] = {
        U_EMR_UNDEF69,         U_EMR_POLYTEXTOUTA,     U_EMR_POLYTEXTOUTW,         U_EMR_GLSRECORD,
        U_EMR_GLSBOUNDEDRECORD, U_EMR_DRAWESCAPE,      U_EMR_EXTESCAPE,            U_EMR_UNDEF107,
        U_EMR_FORCEUFIMAPPING, U_EMR_NAMEDESCAPE,      U_EMR_COLORCORRECTPALETTE,  U_EMR_SETICMPROFILEA,
        U_EMR_SETICMPROFILEW,  U_EMR_UNDEF117,         U_EMR_SETLINKEDUFIS,        U_EMR_SETTEXTJUSTIFICATION,
        U_EMR_COLORMATCHTOTARGETW,
    };
    return std::find(std::begin(kUnchecked), std::end(kUnchecked), type) == std::end(kUnchecked);
}

// The records of an enhanced metafile: a header first, each record inside the file, the end
// record last.
bool checkEnhancedMetafile(const std::vector<uint8_t>& b) {
    if (b.size() < pl::kEmfHeaderMinBytes || picU32(b, pl::kEmfRecordType) != pl::kEmrHeader)
        return false;
    const uint64_t declared = picU32(b, pl::kEmfFileBytes);
    if (declared < pl::kEmfHeaderMinBytes || declared > b.size())
        return false;
    // What the header points at lies inside the header record: the player reads the
    // description and the pixel format where the header says, as far as it says.
    const uint64_t headerBytes = picU32(b, pl::kEmfRecordSize);
    if (headerBytes < pl::kEmfHeaderMinBytes || headerBytes > declared)
        return false;
    const auto inside = [&](uint64_t offset, uint64_t bytes) {
        return bytes == 0 || (offset >= pl::kEmfHeaderMinBytes && offset + bytes <= headerBytes);
    };
    // A description of no declared length is read up to its terminating NUL character.
    const uint64_t descriptionAt = picU32(b, pl::kEmfDescriptionOffset);
    const uint64_t descriptionChars = picU32(b, pl::kEmfDescriptionChars);
    if (descriptionAt != 0) {
        if (!inside(descriptionAt, std::max<uint64_t>(descriptionChars, 1) * 2))
            return false;
        bool terminated = descriptionChars > 0;
        for (uint64_t at = descriptionAt; !terminated && at + 2 <= headerBytes; at += 2)
            terminated = picU16(b, static_cast<size_t>(at)) == 0;
        if (!terminated)
            return false;
    }
    if (headerBytes >= pl::kEmfHeaderWithPixelFormat &&
        !inside(picU32(b, pl::kEmfPixelFormatOffset), picU32(b, pl::kEmfPixelFormatBytes)))
        return false;
    uint64_t at = 0;
    uint32_t lastType = 0;
    while (at + pl::kEmfRecordHead <= declared) {
        const uint32_t type = picU32(b, static_cast<size_t>(at) + pl::kEmfRecordType);
        const uint32_t size = picU32(b, static_cast<size_t>(at) + pl::kEmfRecordSize);
        if (size < pl::kEmfRecordHead || size % 4 != 0 || at + size > declared)
            return false;
        // Each record's own counts and offsets inside it, as libuemf (under libemf2svg) checks
        // them: the player itself reads a record where its fields say.
        if (uemfChecks(type) && !U_emf_record_safe(reinterpret_cast<const char*>(b.data() + at)))
            return false;
        lastType = type;
        at += size;
        if (type == pl::kEmrEof)
            break;
    }
    return lastType == pl::kEmrEof;
}

// The end of the records of a Windows metafile from `from` up to `end`: each record inside, up
// to the end record; 0 when one is not. With `needEnd` the end record must come.
uint64_t windowsRecordsEnd(const std::vector<uint8_t>& b, uint64_t from, uint64_t end, bool needEnd) {
    for (uint64_t r = from; r + 6 <= end;) {
        const uint64_t words = picU32(b, static_cast<size_t>(r) + pl::kWmfRecordWords);
        if (words < pl::kWmfRecordMinWords || r + words * 2 > end)
            return 0;
        r += words * 2;
        if (picU16(b, static_cast<size_t>(r - words * 2) + pl::kWmfRecordFunction) == 0)
            return r;
    }
    return needEnd ? 0 : end;
}

// The standard header of a Windows metafile at `at` and its records: the metafile's size in
// bytes, 0 when it is refused. The size is the header's word when its records lie inside it;
// where they do not, the records' own (some writers count the placeable header in the word too),
// provided they end with the end record inside the file. The player takes the header's largest
// record as the size of one buffer: a header claiming more than that size (a damaged file asked
// for gigabytes) is refused here.
uint64_t windowsMetafileBytes(const std::vector<uint8_t>& b, size_t at) {
    if (b.size() < at + pl::kWmfHeaderBytes)
        return 0;
    const uint16_t type = picU16(b, at + pl::kWmfType);
    if ((type != 1 && type != 2) || picU16(b, at + pl::kWmfHeaderWords) != pl::kWmfHeaderWordsValue)
        return 0;
    const uint64_t first = at + pl::kWmfHeaderBytes;
    const uint64_t declared = uint64_t{picU32(b, at + pl::kWmfSizeWords)} * 2;
    uint64_t bytes = 0;
    if (declared >= pl::kWmfHeaderBytes && declared <= b.size() - at &&
        windowsRecordsEnd(b, first, at + declared, false) != 0)
        bytes = declared;
    else if (const uint64_t end = windowsRecordsEnd(b, first, b.size(), true))
        bytes = end - at;
    if (bytes == 0 || uint64_t{picU32(b, at + pl::kWmfMaxRecordWords)} * 2 > bytes)
        return 0;
    return bytes;
}

// The file as the Windows-metafile player is to read it: the header's size word set to the
// metafile's size where it said another.
std::vector<uint8_t> withWindowsSize(const std::vector<uint8_t>& b, size_t at, uint64_t bytes) {
    std::vector<uint8_t> out = b;
    const uint32_t words = static_cast<uint32_t>(bytes / 2);
    for (int i = 0; i < 4; ++i)
        out[at + pl::kWmfSizeWords + i] = static_cast<uint8_t>(words >> (8 * i));
    return out;
}

int32_t mulDivRounded(int64_t a, int64_t b, int64_t c) {
    if (c == 0)
        return 0;
    const int64_t p = a * b;
    const int64_t q = (p >= 0) == (c > 0) ? (p + c / 2) / c : (p - c / 2) / c;
    return static_cast<int32_t>(
        std::clamp<int64_t>(q, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

pictureDecoder* pictureDecoder::installed() {
    return decoderSlot();
}

pictureDecoder* pictureDecoder::install(pictureDecoder* decoder) {
    pictureDecoder* previous = decoderSlot();
    decoderSlot() = decoder;
    return previous;
}

// ---- XDibImage ----

int XDibImage::load(const std::string& path) {
    if (data)
        return status = picstatus::alreadyLoaded;
    std::vector<uint8_t> bytes;
    if (const int rc = readPictureFile(path, bytes, lastError))
        return status = rc == picstatus::outOfMemory ? picstatus::badData : rc;
    return loadBytes(std::move(bytes));
}

int XDibImage::loadBytes(std::vector<uint8_t> bytes) {
    if (data)
        return status = picstatus::alreadyLoaded;
    fileLength = static_cast<int64_t>(bytes.size());
    auto counted = std::make_shared<countedBitmap>();
    counted->bytes = std::move(bytes);
    data = pictureBytes(counted, &counted->bytes);
    lastError.clear();
    status = check();
    if (status == picstatus::loaded) {
        const int64_t pixels = int64_t{width()} * std::llabs(int64_t{height()});
        const int64_t before = loadedBitmapPixels().fetch_add(pixels);
        counted->pixels = pixels;
        if (before + pixels > kMostLoadedBitmapPixels) {
            lastError = "the bitmaps loaded would hold " + std::to_string(before + pixels) + " pixels, more than the " +
                        std::to_string(kMostLoadedBitmapPixels) + " they may";
            status = picstatus::outOfMemory;
        }
    }
    if (status != picstatus::loaded) {
        const int keep = status;
        const std::string error = lastError;
        release();
        status = keep;
        lastError = error;
    }
    return status;
}

int XDibImage::check() {
    const std::vector<uint8_t>& b = *data;
    if (b.size() < pl::kFileHeaderSize + 4 || picU16(b, pl::kFileSignature) != pl::kBitmapSignature)
        return picstatus::badData;
    const size_t dib = pl::kFileHeaderSize;
    const uint32_t headerBytes = picU32(b, dib + pl::kDibHeaderSize);
    if (headerBytes == pl::kCoreHeaderBytes)
        headerKind = 0;
    else if (headerBytes == pl::kInfoHeaderBytes)
        headerKind = 1;
    else
        return picstatus::unsupportedHeader;
    if (b.size() < dib + headerBytes)
        return picstatus::badData;
    int64_t w = 0;
    int64_t h = 0;
    uint32_t bits = 0;
    uint32_t compression = pl::kCompressionNone;
    if (headerKind == 0) {
        w = picU16(b, dib + pl::kCoreWidth);
        h = picU16(b, dib + pl::kCoreHeight);
        bits = picU16(b, dib + pl::kCoreBitCount);
    } else {
        w = picI32(b, dib + pl::kInfoWidth);
        h = picI32(b, dib + pl::kInfoHeight);
        bits = picU16(b, dib + pl::kInfoBitCount);
        compression = picU32(b, dib + pl::kInfoCompression);
    }
    if (compression > pl::kCompressionBitFields)
        return picstatus::unsupportedHeader;
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!knownDepth || w <= 0 || h == 0)
        return picstatus::badData;
    if (w * std::llabs(h) > kMostBitmapPixels) {
        lastError = pixelsText(w, std::llabs(h)) + ", more than the " + std::to_string(kMostBitmapPixels) +
                    " a picture may hold";
        return picstatus::badData;
    }
    if ((compression == pl::kCompressionRle8 && bits != 8) ||
        (compression == pl::kCompressionRle4 && bits != 4))
        return picstatus::badData;

    // The colour table and the pixel rows must lie inside the file.
    const uint64_t entry = headerKind == 1 ? pl::kInfoPaletteEntry : pl::kCorePaletteEntry;
    const uint64_t masks = compression == pl::kCompressionBitFields ? pl::kBitFieldMasksBytes : 0;
    const uint64_t tableStart = dib + headerBytes + masks;
    const uint64_t tableEnd = tableStart + uint64_t(colorCount()) * entry;
    if (tableEnd > b.size())
        return picstatus::badData;
    const uint64_t declaredBits = picU32(b, pl::kFileBitsOffset);
    const uint64_t bitsStart = declaredBits >= tableEnd && declaredBits < b.size() ? declaredBits : tableEnd;
    if (compression == pl::kCompressionNone || compression == pl::kCompressionBitFields) {
        const uint64_t stride = ((uint64_t(w) * bits + 31) / 32) * 4;
        if (stride * uint64_t(std::llabs(h)) > b.size() - bitsStart)
            return picstatus::badData;
    } else if (b.size() - bitsStart < uint64_t(std::llabs(h))) {
        // Run-length data holds each row with at least an end-of-line (two bytes); a file may end
        // its rows early, but one of fewer bytes than rows declares a size its data cannot fill
        // (64 bytes declaring 16384 x 16384 pixels took gigabytes to decode).
        lastError = pixelsText(w, std::llabs(h)) + " declared by " + std::to_string(b.size() - bitsStart) +
                    " bytes of compressed rows";
        return picstatus::badData;
    }
    palette.clear();
    for (int32_t i = 0; i < colorCount(); ++i) {
        const size_t at = static_cast<size_t>(tableStart + uint64_t(i) * entry);
        palette.push_back((uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 1]} << 8) | b[at]);
    }
    return picstatus::loaded;
}

void XDibImage::release() {
    data.reset();
    lastError.clear();
    pixels_.reset();
    palette.clear();
    status = picstatus::notLoaded;
    headerKind = 2;
    fileLength = 0;
}

void XDibImage::assign(const XDibImage& other) {
    if (&other == this)
        return;
    data = other.data;
    pixels_ = other.pixels_;
    fileLength = other.fileLength;
    headerKind = other.headerKind;
    palette = other.palette;
    status = other.status;
    lastError = other.lastError;
}

zpoint XDibImage::size() const {
    if (!data || headerKind == 2)
        return {0, 0};
    const size_t dib = pl::kFileHeaderSize;
    if (headerKind == 0)
        return {picU16(*data, dib + pl::kCoreWidth), picU16(*data, dib + pl::kCoreHeight)};
    return {picI32(*data, dib + pl::kInfoWidth), picI32(*data, dib + pl::kInfoHeight)};
}

int32_t XDibImage::colorCount() const {
    if (!data || headerKind == 2)
        return 0;
    const size_t dib = pl::kFileHeaderSize;
    if (headerKind == 1) {
        const uint32_t used = picU32(*data, dib + pl::kInfoColorsUsed);
        if (used != 0)
            return used > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                        : static_cast<int32_t>(used);
    }
    const uint32_t bits = picU16(*data, dib + (headerKind == 1 ? pl::kInfoBitCount : pl::kCoreBitCount));
    if (bits < 1 || bits > 8)
        return 0;
    return 1 << bits;
}

pictureImage XDibImage::image() const {
    if (status != picstatus::loaded)
        return {};
    if (!pixels_)
        pixels_ = decodeWith(data, kLetter);
    return imageOf(pixels_);
}

// ---- XMetafile ----

int XMetafile::load(const std::string& path) {
    if (data)
        return status = picstatus::alreadyLoaded;
    std::vector<uint8_t> bytes;
    if (const int rc = readPictureFile(path, bytes, lastError))
        return status = rc;
    return loadBytes(std::move(bytes));
}

int XMetafile::loadBytes(std::vector<uint8_t> bytes) {
    if (data)
        return status = picstatus::alreadyLoaded;
    fileLength = static_cast<int64_t>(bytes.size());
    auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    data = shared;
    status = check();
    if (status != picstatus::loaded) {
        const int keep = status;
        const std::string error = lastError;
        release();
        status = keep;
        lastError = error;
    }
    return status;
}

int XMetafile::check() {
    const std::vector<uint8_t>& b = *data;
    lastError.clear();
    metafileSvg::played played;
    if (b.size() >= pl::kEmfSignature + 4 && picU32(b, pl::kEmfSignature) == pl::kEmfSignatureValue) {
        kind = 1;
        if (checkEnhancedMetafile(b))
            played = metafileSvg::fromEnhancedMetafile(b);
        if (!loadPlayed(played, "Enhanced Metafile not Read"))
            return picstatus::badData;
        const int64_t frameWidth = int64_t{picI32(b, pl::kEmfFrame + 8)} - picI32(b, pl::kEmfFrame);
        const int64_t frameHeight = int64_t{picI32(b, pl::kEmfFrame + 12)} - picI32(b, pl::kEmfFrame + 4);
        width_ = mulDivRounded(frameWidth, picI32(b, pl::kEmfDevicePixels),
                               int64_t{100} * picI32(b, pl::kEmfDeviceMm));
        height_ = mulDivRounded(frameHeight, picI32(b, pl::kEmfDevicePixels + 4),
                                int64_t{100} * picI32(b, pl::kEmfDeviceMm + 4));
        return sizeWithinReach();
    }
    if (b.size() >= 4 && picU32(b, pl::kPlaceableKey) == pl::kPlaceableKeyValue) {
        kind = 2;
        if (const uint64_t bytes = windowsMetafileBytes(b, pl::kPlaceableHeaderBytes))
            played = metafileSvg::fromWindowsMetafile(withWindowsSize(b, pl::kPlaceableHeaderBytes, bytes));
        if (!loadPlayed(played, "Placeable Metafile not Converted"))
            return picstatus::badData;
        // The box in screen pixels: its units per inch are the header's (1440 for most writers,
        // 2540 for some). Taken as pixels themselves, a drawing of a few centimetres came in
        // thousands of units wide.
        const int32_t boxWidth = std::abs(picI16(b, pl::kPlaceableBox + 4) - picI16(b, pl::kPlaceableBox));
        const int32_t boxHeight = std::abs(picI16(b, pl::kPlaceableBox + 6) - picI16(b, pl::kPlaceableBox + 2));
        const int32_t inch = picU16(b, pl::kPlaceableInch);
        const auto inPixels = [inch](int32_t units) {
            return inch == 0 || units == 0 ? units : std::max(1, mulDivRounded(units, pl::kScreenPixelsPerInch, inch));
        };
        width_ = inPixels(boxWidth);
        height_ = inPixels(boxHeight);
        return sizeWithinReach();
    }
    kind = 0;
    if (const uint64_t bytes = windowsMetafileBytes(b, 0))
        played = metafileSvg::fromWindowsMetafile(withWindowsSize(b, 0, bytes));
    if (!loadPlayed(played, "Standard Metafile not Converted"))
        return picstatus::badData;
    width_ = static_cast<int32_t>(std::clamp(std::ceil(played.width), -1e9f, 1e9f));
    height_ = static_cast<int32_t>(std::clamp(std::ceil(played.height), -1e9f, 1e9f));
    return sizeWithinReach();
}

int XMetafile::sizeWithinReach() {
    if (std::llabs(width_) <= kLargestPictureSide && std::llabs(height_) <= kLargestPictureSide)
        return picstatus::loaded;
    lastError = "a size of " + std::to_string(width_) + " x " + std::to_string(height_) +
                ", out of a page's reach";
    return picstatus::badData;
}

bool XMetafile::loadPlayed(const metafileSvg::played& played, const char* failure) {
    std::string reason;
    if (!played.svg.empty())
        picture_ = scalablePicture::parse(played.svg, &reason, played.largestText);
    if (!picture_) {
        lastError = failure;
        return false;
    }
    return true;
}

void XMetafile::release() {
    data.reset();
    picture_.reset();
    status = picstatus::notLoaded;
    kind = 3;
    fileLength = 0;
    width_ = height_ = 0;
    lastError.clear();
}

void XMetafile::assign(const XMetafile& other) {
    if (&other == this)
        return;
    data = other.data;
    picture_ = other.picture_;
    fileLength = other.fileLength;
    kind = other.kind;
    status = other.status;
    width_ = other.width_;
    height_ = other.height_;
    lastError = other.lastError;
}

pictureImage XMetafile::image() const {
    if (status != picstatus::loaded || !picture_)
        return {};
    return {width_, height_, nullptr, picture_.get()};
}

} // namespace capture

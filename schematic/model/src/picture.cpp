/*
 * Implements pictures placed on a schematic page: a rectangle with a file name, whose image is
 * kept by a holder for either bitmaps or metafiles. makePicture chooses the kind from the file
 * extension, while parseLine restores a picture from its line in a page and write puts that line
 * back. Both routes load through setPictureFile, and drawing depends on the holder's loaded
 * status, so a picture can exist with a name and a box but no image. Drawing goes to the current
 * drawenv, whose pen, mode and colour are put back after use.
 */
#include "capture/picture.h"

#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/message_log.h"
#include "capture/path_search.h"
#include "capture/string_table.h"
#include "capture/zfile.h"
#include "capture/zpath.h"
#include "line_scan.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace capture {

namespace {

const resString kPictureTexts[] = {
    {picerr::formatNotSupported, "Graphics Format Not Supported"},
    {picerr::errorReading, "Error Reading in Graphics File"},
    {picerr::errorProcessing, "Error Processing Picture Data"},
    {29324, ".bmp"},
    {29325, ".dib"},
    {29326, ".wmf"},
    {29327, ".emf"},
};

// Runs on the first call only, through the static's initializer. Call it before showing one of
// these error numbers, so that the text is in the table.
void registerPictureStrings() {
    static const bool registered = [] {
        addResStrings(kPictureTexts);
        return true;
    }();
    (void)registered;
}

// The length test comes first because the subtraction would wrap for a short name. For "a.BMP" the
// tail starts at 5 - 4 = 1.
bool endsWithNoCase(const std::string& name, const char* extension) {
    const size_t n = std::strlen(extension);
    return name.size() >= n && equalNoCase(std::string_view(name).substr(name.size() - n), extension);
}

bool hasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

// Pen width 1 and copy mode for the time of a frame drawing.
class pictureFrameScope {
public:
    // Members are initialized in the order they are declared, so the width is saved before the
    // mode; the destructor restores them in reverse.
    explicit pictureFrameScope(drawenv& env)
        : env_(env), width_(env.setLineWidth(1)), mode_(env.setDrawMode(dmCopy)) {}
    ~pictureFrameScope() {
        env_.setDrawMode(mode_);
        env_.setLineWidth(width_);
    }
    pictureFrameScope(const pictureFrameScope&) = delete;
    pictureFrameScope& operator=(const pictureFrameScope&) = delete;

private:
    drawenv& env_;
    int32_t width_;
    int32_t mode_;
};

} // namespace

// Only the extension is looked at, not the content. Returns 0 for a metafile, 1 for a bitmap, and
// 2 after showing an error.
int classifyPictureFile(const std::string& name) {
    if (endsWithNoCase(name, ".emf") || endsWithNoCase(name, ".wmf"))
        return 0;
    if (endsWithNoCase(name, ".dib") || endsWithNoCase(name, ".bmp"))
        return 1;
    registerPictureStrings();
    errorReporter::showError(picerr::formatNotSupported);
    return 2;
}

// Any folder in the name is dropped before the search, so only the bare file name counts. When
// nothing is found the name stays as it was.
void resolvePictureFile(std::string& name) {
    zpath named;
    named.constructFromString(name);
    const std::string plain = named.fileNameExt();
    zpath found;
    if (findFileOnPath(".", cfg::LIBPATH.c_str(), plain.c_str(), nullptr, found))
        name = found.fullPath();
}

namespace {

// Each thread has its own folder, so a scope opened on one thread has no effect on loads made by
// another.
thread_local std::string pictureFolder;

// A name that starts at a root or a drive: not looked up beside the design.
bool isAbsoluteName(const std::string& name) {
    // Reading name[0] is valid for an empty string too, as it yields the terminator.
    return name[0] == '/' || name[0] == '\\' ||
           (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])));
}

} // namespace

// Scopes may nest: each keeps the folder it replaced and restores it at its end, so they must end
// in the reverse order of their creation.
pictureFolderScope::pictureFolderScope(const std::string& folder) : previous_(pictureFolder) {
    pictureFolder = folder;
}

pictureFolderScope::~pictureFolderScope() {
    pictureFolder = previous_;
}

// Only the path used for loading is changed here; the caller keeps the original name for saving.
// With no file beside the design, the name is returned as given.
std::string pictureLoadPath(const std::string& name) {
    if (name.empty() || pictureFolder.empty() || isAbsoluteName(name))
        return name;
    zpath beside;
    beside.constructFromNameDir(name, pictureFolder);
    return beside.exists() ? beside.fullPath() : name;
}

// ---- zPicture ----

void zPicture::copyPicture(const zPicture& other) {
    // The image is not copied here: zPicture does not know the holder, so each clone assigns that
    // itself.
    copyShape(other);
    fileName = other.fileName;
    pictureLetter = other.pictureLetter;
}

std::string zPicture::lineText() const {
    char head[96];
    // Two letters, four numbers of up to 11 characters and five spaces take 52 bytes with the
    // terminator, so the buffer holds the longest head. The file name has no bound and is appended
    // as a string.
    std::snprintf(head, sizeof head, "%c %c %d %d %d %d", kindLetter(), pictureLetter, corner1.x, corner1.y,
                  corner2.x, corner2.y);
    return std::string(head) + " \"" + fileName + "\"";
}

int zPicture::write(zfile& file) const {
    // A name with a line break would end the line early and break the page that follows.
    if (hasLineBreak(fileName))
        return errInvalidFormat;
    return writeText(file, lineText() + "\n");
}

// Unlike a bare frame, a picture is also hit anywhere inside its box. The corners may be stored in
// any order, hence the normalized copy.
bool zPicture::hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) {
    zbox b{corner1.x, corner1.y, corner2.x, corner2.y};
    b.normalize();
    const bool onFrame = zrect::hitTest(p, tolerance, nullptr);
    const bool inside = b.contains(p);
    if (hit) {
        // The record is cleared even on a miss, so it never keeps the result of an earlier test.
        hit->reset();
        if (onFrame || inside)
            hit->distance = 0;
    }
    return onFrame || inside;
}

// Returns 1 when nothing was drawn, either for want of a drawing target or because the box lies
// outside the clip.
int zPicture::drawFrame(const zpoint* offset, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env || !intersectsClip(offset, clip))
        return 1;
    const colorref color = env->setColor(layerAt(LAYER_SELECTION).info.LineColor);
    {
        // The inner block ends the pen scope, and so restores width and mode, before the colour is
        // put back.
        pictureFrameScope pen(*env);
        zbox box{corner1.x, corner1.y, corner2.x, corner2.y};
        if (offset)
            box.moveBy(offset->x, offset->y);
        env->drawRect(box);
    }
    env->setColor(color);
    return 0;
}

int zPicture::drawSelected(const zpoint* offset, const zbox* clip) {
    return drawFrame(offset, clip);
}

// Erases the box area and needs no loaded image.
int zPicture::drawPlain(const zpoint* offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    pictureFrameScope pen(*env);
    zbox box{corner1.x, corner1.y, corner2.x, corner2.y};
    if (offset)
        box.moveBy(offset->x, offset->y);
    env->eraseRect(box);
    return 0;
}

int zPicture::drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    const int32_t mode = env->setDrawMode(dmInvert);
    zrect::draw(offset, pivot, rot, mirrored, false, false, false, nullptr);
    env->setDrawMode(mode);
    return 0;
}

// ---- the held pictures ----

template <class Holder> int heldPicture<Holder>::checkCreated() const {
    // Returns 1 for a loaded image; otherwise it reports the problem, so each call on a picture
    // that failed to load adds a report.
    if (holder.status == picstatus::loaded)
        return 1;
    civReport::report(1, (std::string(Holder::kReportName) + ", Not Created").c_str());
    return 0;
}

template <class Holder> bool heldPicture<Holder>::imageSize(zpoint& origin, zpoint& extent) const {
    if (!drawenv::current())
        return false;
    if (!checkCreated())
        return false;
    origin = {0, 0};
    // The size is passed on as the holder gives it, sign included; setPictureFile takes absolute
    // values for the box.
    extent = holder.size();
    return true;
}

// Returns 0 only when something was drawn. With drawImage false the area is filled with the
// background colour instead, which is how erase works.
template <class Holder>
int heldPicture<Holder>::draw(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored,
                              bool drawImage, bool, bool, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return 1;
    if (!checkCreated())
        return 1;
    if (!intersectsClip(offset, clip))
        return 1;
    const zpoint a = transformPoint(corner1, offset, pivot, rot, mirrored);
    const zpoint b = transformPoint(corner2, offset, pivot, rot, mirrored);
    zbox box{a.x, a.y, b.x, b.y};
    const int32_t width = env->setLineWidth(1);
    if (drawImage) {
        // The holder gets the box as transformed, not normalized, so the order of its corners
        // still reflects rotation and mirroring.
        holder.drawInto(*env, box);
    } else {
        const colorref background = env->backgroundColor();
        box.normalize();
        env->fillRect(box, &background);
    }
    env->setLineWidth(width);
    return 0;
}

// Copy mode is forced so that the background fill replaces what is on screen, whatever mode was
// set. No clip is applied.
template <class Holder>
int heldPicture<Holder>::erase(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    const int32_t mode = env ? env->setDrawMode(dmCopy) : 0;
    const int rc = draw(offset, pivot, rot, mirrored, false, false, false, nullptr);
    if (env)
        env->setDrawMode(mode);
    return rc;
}

// The result is that of the frame alone: a picture whose image failed to load still shows its
// selection frame.
template <class Holder> int heldPicture<Holder>::drawSelected(const zpoint* offset, const zbox* clip) {
    draw(offset, nullptr, 0, false, true, false, false, nullptr);
    return drawFrame(offset, clip);
}

template <class Holder> void heldPicture<Holder>::setPictureFile(const std::string& name) {
    setPictureFile(name, name);
}

// The name is what gets saved and the path is where the image is read. The name is stored before
// loading, so it survives a failure, while corners and letter change only on success. An empty
// name changes nothing.
template <class Holder>
void heldPicture<Holder>::setPictureFile(const std::string& name, const std::string& path) {
    if (name.empty())
        return;
    fileName = name;
    const int s = holder.load(path);
    if (s != picstatus::loaded) {
        // The message names the file and, where the holder knows it, why it was refused: a page
        // from someone else may hold many pictures.
        registerPictureStrings();
        std::string named = ": " + name;
        if (!holder.lastError.empty())
            named += " (" + holder.lastError + ")";
        errorReporter::showError(s == picstatus::badData             ? picerr::errorReading
                                 : s == picstatus::unsupportedHeader ? picerr::formatNotSupported
                                                                     : picerr::errorProcessing,
                                 0, named.c_str());
        return;
    }
    const zpoint extent = holder.size();
    // A holder size of 40 by -30 gives the corners (0, 0) and (40, 30).
    corner1 = {0, 0};
    corner2 = {std::abs(extent.x), std::abs(extent.y)};
    pictureLetter = Holder::kLetter;
}

// Expects two letters, four corner numbers and a name; the letters are read but not used. A failed
// image load does not set err, so the reading of the page goes on.
template <class Holder>
char* heldPicture<Holder>::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    std::string copy = line ? line : "";
    const size_t first = copy.find_first_not_of(" \t");
    copy = first == std::string::npos ? std::string() : copy.substr(first);
    char kind = 0;
    char letter = 0;
    int v[4] = {0, 0, 0, 0};
    // The last scan field has no width limit, so the buffer is made as long as the whole line plus
    // a terminator.
    std::vector<char> rest(copy.size() + 1, '\0');
    const int fields = std::sscanf(copy.c_str(), "%c %c %d %d %d %d %[^\r\n]", &kind, &letter, &v[0], &v[1],
                                   &v[2], &v[3], rest.data());
    // The name is the seventh field, so a line without one is refused; the next line is still
    // fetched for the caller.
    if (fields < 7) {
        err = errInvalidFormat;
        fileName.clear();
        return nextLine(file, line, size);
    }
    const zpoint first1{v[0], v[1]};
    const zpoint second{v[2], v[3]};
    std::string name = rest.data();
    // Strips the first and last character: "a.bmp" in quotes is 7 long and leaves the 5 between
    // them. A single quote mark alone becomes an empty name.
    if (name.find('"') != std::string::npos)
        name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
    corner1 = first1;
    corner2 = second;
    setPictureFile(name, pictureLoadPath(name));
    // The box of the file wins over the size of the image. A picture whose file is not found
    // (gone, or the design opened from another folder) keeps its name and its kind's letter,
    // so that a save writes its line back as it was read.
    corner1 = first1;
    // Needed a second time because a successful load has just replaced both corners with the image
    // size.
    corner2 = second;
    if (!name.empty())
        pictureLetter = Holder::kLetter;
    return nextLine(file, line, size);
}

// The template's members are defined in this source file, so other sources can link only to the
// holders instantiated here; a new holder type needs its own line.
template class heldPicture<XDibImage>;
template class heldPicture<XMetafile>;

dibitmap::dibitmap(const std::string& file, int32_t layer) : heldPicture(layer) {
    setPictureFile(file);
}

// The copy is built without a file name and takes its image from the other holder. The caller owns
// the returned object.
gprim* dibitmap::clone() const {
    auto* copy = new dibitmap(LAYER_SYMBOLS);
    copy->holder.assign(holder);
    copy->copyPicture(*this);
    return copy;
}

metafile::metafile(const std::string& file, int32_t layer) : heldPicture(layer) {
    setPictureFile(file);
}

gprim* metafile::clone() const {
    auto* copy = new metafile(LAYER_SYMBOLS);
    copy->holder.assign(holder);
    copy->copyPicture(*this);
    return copy;
}

// Returns null for an unsupported extension or an image that did not load; the user has been shown
// an error by then, so callers need only test the pointer.
std::unique_ptr<zPicture> makePicture(const std::string& file, int32_t layer) {
    switch (classifyPictureFile(file)) {
    case 1: {
        auto bitmap = std::make_unique<dibitmap>(file, layer);
        return bitmap->checkCreated() == 1 ? std::move(bitmap) : nullptr;
    }
    case 0: {
        auto drawing = std::make_unique<metafile>(file, layer);
        return drawing->checkCreated() == 1 ? std::move(drawing) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace capture

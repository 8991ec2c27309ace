/*
 * Reads an aperture list, a text file with one D-code per line, into the design's aperture
 * records, and writes those records back out as such a list. Reading scans each line into typed
 * fields, checks them, then updates the record with the same D-code or adds one, all between one
 * AltPush and one AltPop. Writing walks the records by id, turns base units into inches rounded to
 * the list's resolution, and hands the finished text to the atomic writer in one go. Both depend
 * on the inches per base unit in the design header and first make sure that the post-processing
 * scale is set.
 */
#include "pcb/plot/aperture_list.h"

#include "pcb/plot/plot_log.h"
#include "pcb/plot/post_process.h"

#include "pcb/messages.h"

#include "platform/atomic_file.h"

#include "boarddb/app_rec.h"
#include "boarddb/apertures.h"
#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>
#include <strings.h>

namespace pcb {

using namespace boarddb;

namespace {

// The message in AppListIn spells this number out, so the two change together.
constexpr int32_t kMaxApertureRecords = 2000;
constexpr size_t kPieceLength = 254;

// "<what>: line N" to the layout log.
void logLine(const char* what, int line) {
    LogStr((std::string(what) + ": line " + std::to_string(line)).c_str());
}

// Reads the header at each call, so a conversion follows the design that is active now. The
// fallback keeps the divisions by this value away from zero.
double inchesPerBase() {
    DbRec h{};
    DbGet(&h);
    return h.inchesPerBase > 0 ? h.inchesPerBase : 1e-5;
}

// The settings are all zero until something sets them up, and a zero multiplier would turn every
// length from AppScaled into 0. The defaults replace the units as well as the scale.
void ensureScale() {
    const OutputDevice& d = postProcessSettings().device;
    if (d.scaleMul == 0 || d.scaleDiv == 0)
        PostProcessDefaults();
}

// Case does not matter, so the mixed-case words that AppListOut writes are found here too. 0 means
// an unknown word.
int shapeFromWord(const std::string& w) {
    static const struct {
        const char* word;
        int shape;
    } table[] = {{"ROUND", 1}, {"SQUARE", 2}, {"RECTANGLE", 4}, {"OBLONG", 3}, {"DONUT", 7}, {"THERM45", 6}};
    for (const auto& e : table)
        if (strcasecmp(w.c_str(), e.word) == 0)
            return e.shape;
    return 0;
}

// The fields of an aperture line, as many as could be read in order before the first that
// does not fit its type.
struct ApertureLine {
    // Tells which members below are valid: dCode from 1 on, shape from 2, width from 3, height
    // from 4. An import needs all 9.
    int fields = 0;
    long dCode = 0;
    std::string shape;
    float width = 0, height = 0;
};

// Splits at white space into at most nine tokens and ignores the rest of the line. For "10 ROUND
// 0.015 abc" the fourth token is no number, so fields stays 3 and height stays 0.
ApertureLine scanAperture(const std::string& text) {
    ApertureLine a;
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size() && tokens.size() < 9) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])))
            ++j;
        if (j > i)
            tokens.emplace_back(text.substr(i, j - i));
        i = j;
    }
    auto integer = [](const std::string& s, long& out) {
        char* end = nullptr;
        // strtol reports a number too large for a long only through errno, which it never resets
        // itself.
        errno = 0;
        out = std::strtol(s.c_str(), &end, 10);
        return end != s.c_str() && *end == '\0' && errno == 0;
    };
    auto real = [](const std::string& s, float& out) {
        char* end = nullptr;
        out = std::strtof(s.c_str(), &end);
        // The whole token has to be used up, so "0.015in" does not pass; strtof also accepts "inf"
        // and "nan", which the finite test turns away.
        return end != s.c_str() && *end == '\0' && std::isfinite(out);
    };
    // One letter per column: i integer, w word, f real. The order matches the line that AppListOut
    // prints, so a change to one needs the same change in the other.
    const char types[] = "iwffwifwi";
    for (size_t k = 0; k < tokens.size() && k < 9; ++k) {
        long l = 0;
        float f = 0;
        const bool ok = types[k] == 'w' || (types[k] == 'i' ? integer(tokens[k], l) : real(tokens[k], f));
        if (!ok)
            break;
        if (k == 0)
            a.dCode = l;
        else if (k == 1)
            a.shape = tokens[k];
        else if (k == 2)
            a.width = f;
        else if (k == 3)
            a.height = f;
        a.fields = int(k) + 1;
    }
    return a;
}

// A size the records can hold: not negative, and within the reach of the design's coordinates
// (a larger one would be clamped to the largest integer).
bool sizeFits(float inches) {
    // 2^30 base units; at 0.00001 inch per unit that is about 10737 inches.
    constexpr double kReach = double(int64_t(1) << 30);
    return inches >= 0 && double(inches) / inchesPerBase() < kReach;
}

std::string dateText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char b[64];
    std::strftime(b, sizeof b, "%a %b %e %H:%M:%S %Y", &tm);
    return b;
}

} // namespace

// Rounds to the nearest base unit and clamps what an int32_t cannot hold. At 0.00001 inch per
// unit, 0.015 as a float gives about 1499.99997: the whole part is 1499, the rest is over one
// half, and the result is 1500.
int32_t AppInchToBase(float inches) {
    const double a = double(inches) / inchesPerBase();
    if (!(std::fabs(a) < 2147483646.0))
        return a < 0 ? -2147483647 : 2147483647;
    const double whole = std::trunc(a);
    return int32_t(whole) + (a - whole >= 0.5 ? 1 : 0);
}

// Gives the length in steps of 1/resolution inch. At 0.00001 inch per unit, 1506 base units become
// 15 at resolution 1000 (0.015 inch) and 151 at 10000 (0.0151 inch).
int32_t AppBaseToList(int32_t length, int32_t resolution) {
    return int32_t(std::trunc(double(length) * resolution * inchesPerBase() + 0.5));
}

int32_t AppScaled(int32_t length) {
    const OutputDevice& d = postProcessSettings().device;
    // The product is formed in 64 bits because a long length times the multiplier can exceed 32.
    // The division drops the remainder: 1501 at 1:2 gives 750.
    return int32_t(int64_t(length) * d.scaleMul / (d.scaleDiv == 0 ? 1 : d.scaleDiv));
}

// Returns 0 when the file cannot be opened or any line was bad, and 1 when the list was read or
// the user cancelled. A bad line does not stop the reading, so one run logs the errors of the
// entire file.
int AppListIn(const std::string& path) {
    ensureScale();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return 0;
    DbRec h{};
    DbGet(&h);
    // Fixed for the whole import: the search for a D-code covers the ids up to this one, and new
    // records are numbered from the next.
    const int32_t existing = h.apertureCount;
    AltPush();
    bool failed = false, asked = false;
    int32_t created = 0;
    int lineNo = 0;
    std::string piece;
    auto finishPiece = [&]() -> int { // 1 go on, 2 cancelled
        ++lineNo;
        // Also removes the carriage return of files with CR LF line ends, which would otherwise
        // stick to the last field.
        while (!piece.empty() && (static_cast<unsigned char>(piece.back()) < 33 ||
                                  static_cast<unsigned char>(piece.back()) >= 128))
            piece.pop_back();
        if (piece.empty() || piece[0] == '#')
            return 1;
        if (piece[0] == '%') {
            size_t a = 1;
            while (a < piece.size() && std::isspace(static_cast<unsigned char>(piece[a])))
                ++a;
            std::string word;
            while (a < piece.size() && !std::isspace(static_cast<unsigned char>(piece[a])))
                word += char(std::toupper(static_cast<unsigned char>(piece[a++])));
            if (word.rfind("IMPERIAL", 0) != 0) {
                logLine("Error reading aperture file", lineNo);
                LogStr(piece.c_str());
                LogStr("Only IMPERIAL format is supported");
                failed = true;
            }
            return 1;
        }
        if (piece[0] != 'D') {
            logLine("Error reading aperture file", lineNo);
            LogStr(piece.c_str());
            failed = true;
            return 1;
        }
        const ApertureLine a = scanAperture(piece.substr(1));
        bool lineOk = true;
        // The checks go on after a short line so that a wrong shape or D-code in it is reported
        // too; lineOk keeps it from being stored.
        if (a.fields < 9) {
            logLine("Error reading aperture file", lineNo);
            LogStr(piece.c_str());
            failed = true;
            lineOk = false;
        }
        int shape = shapeFromWord(a.shape);
        if (a.fields >= 2 && shape == 0) {
            logLine("Unexpected shape", lineNo);
            LogStr(piece.c_str());
            failed = true;
            shape = 1;
        }
        if (a.fields >= 1 && (a.dCode < AppRec::minDCode || a.dCode > AppRec::maxDCode)) {
            char b[160];
            std::snprintf(b, sizeof b, "D-code %ld is outside %d to %d: line %d", a.dCode, AppRec::minDCode,
                          AppRec::maxDCode, lineNo);
            LogStr(b);
            LogStr(piece.c_str());
            failed = true;
            return 1;
        }
        if (a.fields < 1)
            return 1;
        if (lineOk && !(sizeFits(a.width) && sizeFits(a.height))) {
            logLine("Aperture size out of range", lineNo);
            LogStr(piece.c_str());
            failed = true;
            return 1;
        }
        uint8_t rec[AppRec::size];
        int32_t found = 0;
        for (int32_t id = 1; id <= existing && !found; ++id) {
            AltGet(DbKind::App, id, rec);
            if (getField(rec, AppRec::dCode) == int16_t(a.dCode))
                found = id;
        }
        // The search loop stops at the match, so rec still holds that record. Only shape, sizes
        // and kind are replaced; its other fields stay as they were.
        if (found) {
            // The question comes once per import, at the first D-code that already exists.
            if (!asked) {
                asked = true;
                if (!UAskOkCancel("This operation will overwrite some existing \"D\" commands.  Continue?"))
                    return 2;
            }
            if (!lineOk)
                return 1;
            setField(rec, AppRec::shape, uint8_t(shape));
            setField(rec, AppRec::width, AppInchToBase(a.width));
            setField(rec, AppRec::height, AppInchToBase(a.height));
            setField(rec, AppRec::appKind, uint8_t(2));
            AltPut(DbKind::App, found, 0, rec);
            return 1;
        }
        if (!lineOk)
            return 1;
        // With 1995 existing records the fifth new one gets id 2000 and the sixth is refused.
        if (existing + created + 1 > kMaxApertureRecords) {
            logLine("More than 2000 aperture records", lineNo);
            LogStr(piece.c_str());
            failed = true;
            return 1;
        }
        ++created;
        const int32_t id = existing + created;
        DbDefault(DbKind::App, rec, id);
        setField(rec, AppRec::dCode, int16_t(a.dCode));
        setField(rec, AppRec::shape, uint8_t(shape));
        setField(rec, AppRec::width, AppInchToBase(a.width));
        setField(rec, AppRec::height, AppInchToBase(a.height));
        setField(rec, AppRec::appKind, uint8_t(2));
        setField(rec, AppRec::angle, int16_t(0));
        setField(rec, AppRec::flags, int16_t(0));
        // The view is loaded from the position AltPut returns, so the record has to be put before
        // it can be flagged as new.
        const int32_t position = AltPut(DbKind::App, id, 0, rec);
        AltView view{};
        AltLoad(position, &view, rec);
        view.flags = uint16_t(view.flags | kAltViewNew);
        AltStore(&view, rec);
        return 1;
    };
    char ch = 0;
    bool cancelled = false;
    while (!cancelled && in.get(ch)) {
        if (ch == '\n') {
            cancelled = finishPiece() == 2;
            piece.clear();
            continue;
        }
        piece += ch;
        // A longer line is processed in pieces of this length, and each piece counts as a line in
        // the logged numbers.
        if (piece.size() == kPieceLength) {
            cancelled = finishPiece() == 2;
            piece.clear();
        }
    }
    // The last line may lack its newline.
    if (!cancelled && !piece.empty())
        cancelled = finishPiece() == 2;
    if (cancelled) {
        AltPop(0);
        return 1;
    }
    if (failed) {
        AltPop(0);
        return 0;
    }
    AltPop(1);
    return 1;
}

// Sets fileName before writing, so the caller has the name even when 0 comes back. A design saved
// as "board.pcb" gives "board.APP".
int AppListOut(std::string& fileName) {
    ensureScale();
    std::string name = SaveFilename ? SaveFilename : "";
    if (name.empty())
        name = std::string(LoadFilename ? LoadFilename : "").substr(0, 255);
    // The extension is replaced and the rest of the path kept as written: file names here are
    // case-sensitive, so the path is not upper-cased.
    fileName = std::filesystem::path(name).replace_extension(".APP").string();
    const double precision = postProcessSettings().precision;
    // Precision 3.4 keeps four decimals; any other value, the 0 of unset settings included, keeps
    // three.
    const int32_t r = precision == 3.4 ? 10000 : 1000;
    DbRec h{};
    DbGet(&h);
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "# Format Gerber, Precision %1.1f\n#\n", precision);
    out += line;
    char version[256] = {};
    DbVersion(version);
    out += "# Author: " + std::string(version) + "\n";
    out += "# Date:   " + dateText() + "\n";
    out += "#\n#      Shape     Width    Height  Type   Tool  Tool_Size   Legend   R90\n#\n";
    // 0.024 inch in base units, the difference between a donut's outer and inner diameter before
    // scaling.
    const int32_t donut = int32_t(0.024 / h.inchesPerBase + 0.4999);
    uint8_t rec[AppRec::size];
    for (int32_t id = 1; id <= h.apertureCount; ++id) {
        AltGet(DbKind::App, id, rec);
        const int32_t dCode = getField(rec, AppRec::dCode);
        const int kind = getField(rec, AppRec::appKind);
        // Records without a D-code or of another kind stay out of the list; imported ones carry
        // kind 2.
        if (dCode == 0 || (kind != 1 && kind != 2))
            continue;
        const int shape = getField(rec, AppRec::shape);
        const int32_t width = getField(rec, AppRec::width), height = getField(rec, AppRec::height);
        const bool large = (getField(rec, AppRec::flags) & AppFlagLargeThermal) != 0;
        const int32_t annular = h.defaultDims[large ? 3 : 0], isolation = h.defaultDims[large ? 4 : 1];
        int32_t W = 0, H = 0;
        const char* word = "";
        switch (shape) {
        case 1: W = H = AppBaseToList(width, r), word = "Round"; break;
        case 2: W = H = AppBaseToList(width, r), word = "Square"; break;
        case 3: W = AppBaseToList(width, r), H = AppBaseToList(height, r), word = "Oblong"; break;
        case 4: W = AppBaseToList(width, r), H = AppBaseToList(height, r), word = "Rectangle"; break;
        case 5: W = AppBaseToList(width, r), H = AppBaseToList(height, r), word = "Oblong"; break;
        case 6:
            // Equal sizes mean that the record holds the pad alone, and the relief is added around
            // it. With width 6000, annular 1000, isolation 1500 and scale 1:1 the inner diameter
            // is 8000 and the outer 11000, printed as 0.11000 and 0.08000 at 0.00001 inch per
            // unit. Unequal sizes are taken as finished diameters.
            if (width == height) {
                const int32_t id2 = width + 2 * AppScaled(annular);
                W = AppBaseToList(id2 + 2 * AppScaled(isolation), r);
                H = AppBaseToList(id2, r);
            } else {
                W = AppBaseToList(width, r);
                H = AppBaseToList(height, r);
            }
            word = "Therm45";
            break;
        case 7: W = AppBaseToList(width, r), H = AppBaseToList(width - AppScaled(donut), r), word = "Donut"; break;
        default:
            plotWarning("Aperture D" + std::to_string(dCode) + " has shape " + std::to_string(shape) +
                        ", which is no aperture shape; it is not written.");
            continue;
        }
        // Replaces only the word; the sizes stay those worked out for the record's shape.
        if (kind == 1)
            word = "Round";
        std::snprintf(line, sizeof line, "D%-4d %-9s %-3.5f  %-3.5f   TH      0    0.0000      D%-4d    0\n", dCode,
                      word, double(W) / r, double(H) / r, dCode);
        out += line;
    }
    std::string error;
    if (!platform::writeFileAtomically(fileName, out, &error)) {
        plotError("The aperture list " + fileName + " could not be written: " + error);
        return 0;
    }
    return 1;
}

} // namespace pcb

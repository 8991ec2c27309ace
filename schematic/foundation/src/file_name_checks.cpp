/*
 * Judges whether a path obeys the naming rules of the volume it lies on. checkNameForVolume asks
 * for the volume's file system, fileSystemKind turns that name into a number, and
 * validateComponents applies the short or the long name rules to one path part after another. The
 * answer is 1 for valid, 0 for invalid, and -1 when the path is empty or the volume gives no
 * information.
 */
#include "capture/file_errors.h"
#include "capture/path_search.h"
#include "capture/zfile_cache.h"
#include "capture/zpath.h"

#include "platform/text.h"

#include <cstring>
#include <unistd.h>

namespace capture {

namespace {

constexpr size_t maxPathLength = 260;

int fileSystemKind(const std::string& name, int longest) {
    // A longest component of 12 is the 8.3 form, 8 + 1 + 3, and selects the strict rules of kind
    // 0. A FAT volume that allows more gets 1, as does an unknown file system.
    if (platform::compareNoCase(name, "FAT") == 0)
        return longest <= 12 ? 0 : 1;
    if (platform::compareNoCase(name, "NTFS") == 0)
        return 2;
    if (platform::compareNoCase(name, "HPFS") == 0)
        return 3;
    if (platform::compareNoCase(name, "FAT32") == 0)
        return 4;
    if (platform::compareNoCase(name, "NWCOMPA") == 0 || platform::compareNoCase(name, "NWCompat") == 0)
        return 5;
    if (platform::compareNoCase(name, "POSIX") == 0)
        return 6;
    return 1;
}

bool isControl(char c) {
    return c >= 0x01 && c <= 0x1F;
}

int checkShortName(const std::string& name, int* error) {
    static const char forbidden[] = "[]<>:;\"/\\|*+=,? ";
    for (char c : name) {
        if (isControl(c) || std::strchr(forbidden, c)) {
            *error = fileErr::invalidChar;
            return 0;
        }
    }
    if (!name.empty() && name[0] == '.')
        return 0;
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        if (name.size() > 8) {
            *error = fileErr::nameTooLong;
            return 0;
        }
        return 1;
    }
    if (dot > 8) {
        *error = fileErr::nameTooLong;
        return 0;
    }
    // "A.B.C" leaves "B.C" here, whose period gives twoPeriods; "FILE.HTML" passes that test and
    // fails on its four-character extension.
    std::string ext = name.substr(dot + 1);
    if (ext.find('.') != std::string::npos) {
        *error = fileErr::twoPeriods;
        return 0;
    }
    if (ext.size() >= 4) {
        *error = fileErr::extTooLong;
        return 0;
    }
    return 1;
}

int checkLongName(const std::string& name, int* error) {
    static const char forbidden[] = "?<>:\"/\\|*";
    for (char c : name) {
        if (isControl(c) || std::strchr(forbidden, c)) {
            *error = fileErr::invalidChar;
            return 0;
        }
    }
    if (name.size() >= 256) {
        *error = fileErr::componentTooLong;
        return 0;
    }
    return 1;
}

} // namespace

int zpath::validateComponents(int kind, int* errorCode) const {
    int dummy = 0;
    // The check functions write through this pointer without a null test, so a caller that passes
    // none gets a local target.
    int* error = errorCode ? errorCode : &dummy;
    int first = 0;
    // Both checks forbid ':' and the separators, so checking has to start behind a drive or
    // network prefix.
    if (isUnc())
        first = 2;
    else if (hasDriveLetter() == 1)
        first = 1;
    else if (kind == 6 || (!full_.empty() && full_[0] == '\\'))
        first = 0; // rooted paths of this system have no drive; their folders count from 0
    else
        return 0;
    if (kind > 6)
        return 1;
    for (int i = first;; ++i) {
        std::string part = component(i);
        if (part.empty())
            return 1;
        int ok = kind == 0 ? checkShortName(part, error) : checkLongName(part, error);
        if (!ok)
            return 0;
    }
}

int zpath::checkNameForVolume(int* errorCode) const {
    if (full_.empty())
        return -1;
    if (full_.size() > maxPathLength) {
        if (errorCode)
            *errorCode = fileErr::pathTooLong;
        return 0;
    }
    int longest = 0;
    std::string name;
    if (volumeInfo(&longest, &name) != 1)
        return -1;
    return validateComponents(fileSystemKind(name, longest), errorCode);
}

int isInvalidPathName(const char* text) {
    if (!text || !*text)
        return 0;
    zpath p;
    p.constructFromString(text);
    int error = 0;
    // An answer of -1 is no verdict and counts as not invalid here, so a path whose volume cannot
    // be queried is not rejected.
    return p.checkNameForVolume(&error) == 0 ? 1 : 0;
}

} // namespace capture

#pragma once
// A file path kept twice: normalised and absolute (`fullPath`) for work with the file system,
// and as the caller spelled it (`givenName`) for display. Both use the stored spelling with
// backslashes ("C:\work\a.sch", "\home\u\a.sch"); the native path is made only at the
// file-system boundary (nativePath), where a drive designation is dropped.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace capture {

struct zpathStat {
    int64_t size = 0;
    int mode = 0; // 0x8000 regular file, 0x4000 directory
    time_t accessTime = 0;
    time_t modifiedTime = 0;
    time_t changeTime = 0;
};

class zpath {
public:
    zpath() = default;
    // A text taken as it stands (no normalisation) into both strings.
    explicit zpath(const char* text) { assignText(text); }
    explicit zpath(const std::string& text) { assignText(text); }

    // Construction and assignment.
    void constructEmpty() { clear(); }
    void constructFromText(const std::string& text) { assignText(text); }
    void assignText(const std::string& text);
    void assign(const zpath& other);
    void constructNormalized(const std::string& text);
    void constructFromNameDir(const std::string& name, const std::string* directory);
    void constructFromNameDir(const std::string& name, const std::string& directory) {
        constructFromNameDir(name, &directory);
    }
    void constructFromName(const std::string& name);
    void assignName(const std::string& name) { constructFromName(name); }
    void constructFromString(const std::string& text);
    void assignNormalized(const std::string& text) { constructFromString(text); }
    void copyTo(zpath& out) const { out = *this; }
    void copyOut(zpath& out) const { out = *this; }
    void clear();

    // Path texts.
    const std::string& fullPath() const { return full_; }
    const char* fullPathText() const { return full_.c_str(); }
    std::string fullPathString() const { return full_; }
    const std::string& givenName() const { return given_; }
    // The path as this system opens it (drive dropped, separators '/').
    std::filesystem::path nativePath() const;
    // The native path, or the existing file that matches it ignoring case.
    std::filesystem::path existingNativePath() const;
    // The path spelt as the file system has it, when a file matches it ignoring case; else the
    // path unchanged. What is written there then replaces that file instead of standing beside it.
    zpath onDisk() const;

    // Parts of the path.
    std::string drive() const;
    std::string dirNoDrive() const;
    std::string directory() const;
    std::string baseName() const;
    std::string fileNameExt() const;
    std::string extension(bool keepDot = false) const;
    std::string withoutExtension() const;
    int extensionPos() const;
    std::string component(int n) const;
    void parentPath(zpath& out) const;

    // Changing the path.
    std::string replaceExtension(const std::string& newExtension);
    zpath inDirectory(const std::string& directory) const;
    zpath inDirectory(const zpath& directory) const;

    // Comparison (without regard to case, '/' read as '\').
    int compareTo(const std::string& text) const;
    int equals(const zpath& other) const;
    int isEmpty() const { return full_.empty() ? 1 : 0; }
    int isNotEmpty() const { return full_.empty() ? 0 : 1; }
    int isUnc() const;

    // File-system queries.
    int stat(zpathStat* out) const;
    int exists() const;
    int isRegularFile() const;
    int isDirectory() const;
    int64_t fileSize() const;
    time_t accessTime() const;
    time_t modifiedTime() const;
    time_t changeTime() const;
    time_t timeOf(int which) const;
    int setAccessTime(time_t t) const;
    int setModifiedTime(time_t t) const;
    int setTime(int which, time_t t) const;
    int isReadOnly() const;
    int unlink() const;
    int removeFile() const;
    int makeDirectory() const;
    int volumeInfo(int* longestComponent, std::string* fileSystemName) const;
    int isLongNameVolume() const;
    int hasDriveLetter() const;

    // Display.
    std::string displayName(bool withDirectory, bool abbreviateIt, int maxLength, int* outLength) const;
    std::string abbreviate(int maxLength, int* outLength) const;

    // Name checks for the path's volume (file errors 815-825).
    int checkNameForVolume(int* errorCode) const;
    int validateComponents(int kind, int* errorCode) const;

    // Normalisation steps, exposed for the callers that build paths by hand.
    static std::string collapseSeparators(const std::string& text);
    static std::string resolveDots(const std::string& text);
    static std::string normalize(const std::string& text);

private:
    std::string full_;
    std::string given_;
};

} // namespace capture

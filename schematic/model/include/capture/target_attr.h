#pragma once
// An attribute bound to one instance of an item in a hierarchical design through its target
// path. A target path is a run of levels ending with ':': the first "page;id:", each further
// one "\"schematic\";page;id:". Scans look for ';' and ':' only outside double quotes.

#include "capture/attribute.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace capture {

constexpr int32_t errTargetFormat = 2801;
constexpr int32_t errInvalidAttribute = 2882;
constexpr size_t targetPathMax = 1023;

// Path builders: each appends its field to dest.
void appendQuotedField(std::string& dest, std::string_view filePath, bool withSemicolon);
void appendIdField(std::string& dest, int32_t pageStore, uint32_t id);
void appendIntField(std::string& dest, int32_t number);
void appendUlongField(std::string& dest, uint32_t number);
bool namesEqual(std::string_view a, std::string_view b);
// The prefix with which the target attributes below one instance are collected: the
// instance's whole path.
std::string targetPathPrefix(std::string_view sourcePath);
// A pin swap made on the board: a target attribute named "SWAPPIN(...)", which only a
// change-file run makes or replaces.
bool isBoardPinSwap(const attribute& a);

class targetAttr : public attribute {
public:
    targetAttr(const char* path, const char* name, const char* value);
    targetAttr(const char* path, int32_t kind, const char* value);
    targetAttr();
    targetAttr(const targetAttr& other);
    ~targetAttr() override;

    attribute* cloneAttribute() const override;
    bool isTargetAttr() const override { return true; }
    std::string lineText() const;
    int write(zfile& file) const override;
    int parseAttributeLine(const char* line) override;

    bool isForTarget(std::string_view path) const;
    bool sameTargetAndName(const targetAttr& other) const;
    // Whether the path begins with the prefix (ignoring case); matchPrefix also puts the
    // cursor after it.
    bool hasPrefix(std::string_view prefix) const;
    bool matchPrefix(std::string_view prefix);
    // The page number of the level at `at` (up to the next unquoted ';'): 0 with the page, 1
    // when it is no number, errInvalidAttribute when there is no ';'.
    int pageAt(size_t at, int64_t& page) const;
    bool pageAtCursorEquals(int32_t pageStore, int32_t* err) const;
    int idAtCursor(uint32_t& id) const;
    bool hasDeeperLevel() const;
    bool descend(std::string_view schematicName, int32_t* err);
    void ascend(bool toStart);
    int replaceField(std::string_view textValue);
    void convertOldPath();
    void markSuperseded() { superseded = 1; }

    const std::string& targetPath() const { return path_; }
    // Counts every change of any target attribute's path (made, set, rewritten) in the
    // process, so that what indexes target attributes by path can tell it changed.
    static uint64_t pathChanges();
    // Counts every time any target attribute's cursor was put anywhere but the start, so that
    // code that relies on cursors standing at the start can tell whether one may have moved.
    static uint64_t cursorMoves();
    size_t cursor() const { return cursor_; }
    void setTargetPath(std::string_view path);

    uint8_t superseded = 0;
    uint8_t consumed = 0; // applied to its item in the running application pass

private:
    void setCursor(size_t at);

    std::string path_;
    size_t cursor_ = 0;
};

} // namespace capture

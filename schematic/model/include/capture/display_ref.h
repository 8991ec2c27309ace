#pragma once
// A graphic's or text's reference to its display attributes: a flag word with one bit per
// attribute (set = taken from the layer), the layer's attributes (not owned) and the item's
// own attributes (owned, made on first use).

#include "capture/display_info.h"

#include <memory>
#include <string>
#include <string_view>

namespace capture {

class zfile;

class displayRef {
public:
    static constexpr uint32_t allInherit = dbAll;

    displayRef() = default;
    explicit displayRef(const displayInfo* layerInfo) : layer_(layerInfo) {}
    displayRef(const displayRef& other) { *this = other; }
    displayRef& operator=(const displayRef& other);
    ~displayRef() = default;

    // The effective values: each attribute from the layer or from the own record.
    void resolve(displayInfo& out) const;
    displayInfo resolved() const;
    // Bits of setMask take the given values as own values; bits of inheritMask go back to
    // the layer.
    void applyMasked(const displayInfo& info, uint32_t setMask, uint32_t inheritMask);
    // Every attribute from the layer again; the own record is dropped.
    void resetToLayer();
    // Every attribute from the layer again; the own record is kept.
    void inheritAll() { flags_ = allInherit; }
    void setLayerInfo(const displayInfo* layerInfo) { layer_ = layerInfo; }
    const displayInfo* layerInfo() const { return layer_; }
    const displayInfo* ownInfo() const { return own_.get(); }
    uint32_t flags() const { return flags_; }
    bool matchesFlags(uint32_t other) const { return (flags_ & 0xffff) == (other & 0xffff); }
    bool hasOwnValues() const { return !matchesFlags(allInherit) && own_ != nullptr; }

    int32_t lineColor() const;
    int32_t lineWidth() const;
    int32_t fill() const;
    colorref fillColor() const;
    int32_t frame() const;
    int32_t frameRounded() const;
    arrowHead arrow() const;
    std::string fontName() const;
    int32_t fontHeight() const;

    // " d_info:<14 positions> " when the reference holds own values, else the empty text.
    std::string tokenText() const;
    // Writes tokenText() to the file: 0 or the file's error code.
    int writeText(zfile& file) const;
    // Takes a display token that starts with "d_info:" (key in any case). The token is read
    // up to the end of its 14th position, so a font name with blanks comes back whole; a
    // token cut short reads as far as it goes. 1 when taken, else 0.
    int readText(std::string_view text);

private:
    displayInfo& own();

    uint32_t flags_ = allInherit;
    std::unique_ptr<displayInfo> own_;
    const displayInfo* layer_ = nullptr;
};

// Finds a display token in a file line and hands it to the reference: 1 when one was read.
int readDisplayToken(std::string_view line, displayRef& ref);

} // namespace capture

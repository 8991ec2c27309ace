#pragma once
// A graphic's or text's reference to its display attributes: a flag word with one bit per
// attribute (set = taken from the layer), the layer's attributes (not owned) and the item's
// own values (owned, made with the defaults on first need). Setting an attribute to the
// layer's value makes the item follow the layer again. The own values travel in the item's
// file line as the " d_info:" token.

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
    displayRef(const displayRef& other) { assign(other); }
    displayRef& operator=(const displayRef& other) {
        assign(other);
        return *this;
    }
    ~displayRef() = default;

    // Takes the other's flag word, layer and own values (a copy, made unless it takes every
    // attribute from its layer). 1 when it is this reference, else 0.
    int assign(const displayRef& other);

    // Answers the previous layer.
    const displayInfo* setLayerInfo(const displayInfo* layerInfo);
    const displayInfo* layerInfo() const { return layer_; }
    // The own values, made with the defaults when missing.
    displayInfo* ownInfo();
    // The own values as they are, null when there are none.
    const displayInfo* ownInfo() const { return own_.get(); }
    void deleteOwnInfo() { own_.reset(); }
    uint32_t flags() const { return flags_; }
    bool inheritsAll() const { return (flags_ & dbAll) == dbAll; }
    bool matchesFlags(uint32_t other) const { return (flags_ & 0xffff) == (other & 0xffff); }
    bool hasOwnValues() const { return !inheritsAll() && own_ != nullptr; }

    // Every attribute from the layer again: the flag word becomes 0xFFFF (upper bits too) and
    // the own values go.
    void resetToLayer();
    // Every attribute from the layer; the own values stay.
    displayRef& inheritAll() {
        flags_ |= dbAll;
        return *this;
    }
    // Every attribute from the own values.
    displayRef& ownAll() {
        flags_ &= ~uint32_t{dbAll};
        return *this;
    }
    // The attributes of the bits come from the layer again.
    void takeFromLayer(uint32_t bits) { flags_ |= bits & dbAll; }

    // The effective values: each attribute from the layer or from the own values.
    void resolve(displayInfo& out) const;
    displayInfo resolved() const;

    int32_t lineOn() const;
    colorref lineColor() const;
    int32_t lineWidth() const;
    int32_t lineStyle() const;
    // The layer's arrow head only when all three of its bits are set.
    struct arrowHead arrowHead() const;
    struct arrowHead arrow() const {
        return arrowHead();
    }
    int32_t fill() const;
    colorref fillColor() const;
    int32_t frame() const;
    colorref frameColor() const;
    int32_t frameWidth() const;
    int32_t frameStyle() const;
    int32_t frameRounded() const;
    std::string fontName() const;
    int32_t fontHeight() const;

    // Each setter follows the layer again when the value is the layer's, else keeps the value
    // as its own. A fill colour that is not the layer's filled one also turns the fill on.
    void setLineOn(int32_t v);
    void setLineColor(colorref v);
    void setLineWidth(int32_t v);
    void setLineStyle(int32_t v);
    void setArrowHead(int32_t placement, int32_t mode, int32_t width, int32_t length);
    void setFill(int32_t v);
    void setFillColor(colorref v);
    void setFrame(int32_t v);
    void setFrameColor(colorref v);
    void setFrameWidth(int32_t v);
    void setFrameStyle(int32_t v);
    void setFrameRounded(int32_t v);
    void setFontName(std::string_view v);
    void setFontHeight(int32_t v);

    // What a property dialog confirms: attributes of the inherit mask follow the layer, those
    // of the set mask take the given values by the setters' rule. A reference that then takes
    // everything from the layer drops its own values. Answers 1.
    int applyMasked(const displayInfo& values, uint32_t setMask, uint32_t inheritMask);

    // The positional text of the own values (empty when everything comes from the layer).
    std::string toOwnText() const;
    // " d_info:<positional text> " when the reference holds own values, else the empty text.
    std::string tokenText() const;
    // Writes tokenText() to the file: 0 or the file's error code.
    int writeText(zfile& file) const;
    // Takes a display token that starts with "d_info:" (key in any case). The token is read up
    // to the end of its 14th position, so a font name with blanks comes back whole; a shorter
    // one ends at the first blank. 1 when it was a display token, else 0.
    int readText(std::string_view text);

private:
    const displayInfo& layerValues() const;
    const displayInfo& ownValues() const;
    // Sets the bit when the value is the layer's, else clears it and lets `store` keep it.
    template <class Same, class Store> void setAttribute(uint32_t bit, Same&& same, Store&& store);

    uint32_t flags_ = allInherit;
    std::unique_ptr<displayInfo> own_;
    const displayInfo* layer_ = nullptr;
};

// Finds a display token in a file line and hands it to the reference: 1 when one was read.
int readDisplayToken(std::string_view line, displayRef& ref);

} // namespace capture

#include "capture/display_ref.h"

#include "line_scan.h"

#include <platform/text.h>

namespace capture {

displayRef& displayRef::operator=(const displayRef& other) {
    if (this == &other)
        return *this;
    flags_ = other.flags_;
    layer_ = other.layer_;
    if (other.own_ && !other.matchesFlags(allInherit))
        own_ = std::make_unique<displayInfo>(*other.own_);
    else
        own_.reset();
    return *this;
}

displayInfo& displayRef::own() {
    if (!own_)
        own_ = std::make_unique<displayInfo>(layer_ ? *layer_ : displayInfo{});
    return *own_;
}

void displayRef::resolve(displayInfo& out) const {
    out = layer_ ? *layer_ : displayInfo{};
    if (own_)
        copyDisplayFields(out, *own_, ~flags_ & dbAll);
}

displayInfo displayRef::resolved() const {
    displayInfo d;
    resolve(d);
    return d;
}

void displayRef::applyMasked(const displayInfo& info, uint32_t setMask, uint32_t inheritMask) {
    if (setMask & dbAll) {
        copyDisplayFields(own(), info, setMask);
        flags_ &= ~(setMask & dbAll);
    }
    flags_ |= inheritMask & dbAll;
}

void displayRef::resetToLayer() {
    flags_ = allInherit;
    own_.reset();
}

int32_t displayRef::lineColor() const {
    return static_cast<int32_t>(resolved().LineColor);
}
int32_t displayRef::lineWidth() const {
    return resolved().LineWidth;
}
int32_t displayRef::fill() const {
    return resolved().Fill;
}
colorref displayRef::fillColor() const {
    return resolved().FillColor;
}
int32_t displayRef::frame() const {
    return resolved().Frame;
}
int32_t displayRef::frameRounded() const {
    return resolved().FrameRounded;
}
arrowHead displayRef::arrow() const {
    return resolved().ArrowHead;
}
std::string displayRef::fontName() const {
    return resolved().FontName;
}
int32_t displayRef::fontHeight() const {
    return resolved().FontHeight;
}

std::string displayRef::tokenText() const {
    if (!hasOwnValues())
        return {};
    return " d_info:" + own_->toPositionText(flags_) + " ";
}

int displayRef::writeText(zfile& file) const {
    return capture::writeText(file, tokenText());
}

int displayRef::readText(std::string_view textValue) {
    constexpr std::string_view key = "d_info:";
    if (textValue.size() < key.size() || platform::compareNoCase(textValue.substr(0, key.size()), key) != 0)
        return 0;
    textValue.remove_prefix(key.size());
    // The token ends after its 14th position, so blanks inside a font name are kept. A token
    // with fewer positions ends at the first blank.
    size_t end = 0;
    int commas = 0;
    while (end < textValue.size() && commas < 14)
        if (textValue[end++] == ',')
            ++commas;
    if (commas < 14) {
        end = 0;
        while (end < textValue.size() && !platform::isBlank(textValue[end]))
            ++end;
    }
    displayInfo values = layer_ ? *layer_ : displayInfo{};
    const uint32_t inherit = values.fromPositionText(textValue.substr(0, end));
    own_ = std::make_unique<displayInfo>(values);
    flags_ = inherit & dbAll;
    return 1;
}

int readDisplayToken(std::string_view line, displayRef& ref) {
    for (size_t at = 0; at + 7 <= line.size(); ++at) {
        if (at > 0 && !platform::isBlank(line[at - 1]))
            continue;
        if (platform::compareNoCase(line.substr(at, 7), "d_info:") == 0)
            return ref.readText(line.substr(at));
    }
    return 0;
}

} // namespace capture

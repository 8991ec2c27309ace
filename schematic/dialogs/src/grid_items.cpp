#include "capture/dialogs/grid_items.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace capture {

colorCellPicture colorCellPictureIn(const gridRect& r, int64_t color) {
    colorCellPicture p;
    p.box = {r.left + 2, r.top + 2, r.right - 1, r.bottom - 1};
    p.cross = color == gridNoColor;
    p.fill = p.cross ? 0x00FFFFFFu : static_cast<uint32_t>(color) & 0x00FFFFFFu;
    if (p.cross) {
        p.crossLine1 = {p.box.left + 1, p.box.top + 1, p.box.right - 1, p.box.bottom - 1};
        p.crossLine2 = {p.box.right - 1, p.box.top + 1, p.box.left + 1, p.box.bottom - 1};
    }
    return p;
}

gridRect widthBarIn(const gridRect& r, int32_t width) {
    gridRect bar{r.left + 2, r.top, r.right - 2, r.bottom};
    const int w = std::max(0, width);
    const int e = std::max(0, (r.height() - w) / 2);
    bar.top += e;
    // A bar thicker than the cell keeps to the cell.
    bar.bottom = std::min(r.bottom, bar.top + w + 1);
    return bar;
}

styleLinePicture styleLineIn(const gridRect& r, int32_t style) {
    styleLinePicture p;
    p.x0 = r.left + 2;
    p.x1 = r.right - 2;
    p.y = (r.top + r.bottom) / 2;
    p.pen = style == 1 ? gridPenStyle::dash : style == 2 ? gridPenStyle::dot : gridPenStyle::solid;
    return p;
}

int32_t optionNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-')
            return 0;
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

std::vector<std::string> fontFaceOptions(const std::vector<enumeratedFont>& fonts) {
    std::vector<std::string> faces;
    for (const enumeratedFont& f : fonts) {
        if (f.type != 4 && f.type != 2)
            continue;
        if (!f.fullName.empty() && f.fullName[0] == '@')
            continue;
        if (std::find(faces.begin(), faces.end(), f.face) == faces.end())
            faces.insert(faces.begin(), f.face);
    }
    return faces;
}

gridItem::gridItem(gridItemKind kind, value_type value) : kind_(kind), value_(std::move(value)) {}

gridItem gridItem::fontCell(const std::string& face, const std::vector<enumeratedFont>& fonts) {
    gridItem item(gridItemKind::fontName, face);
    item.options_ = fontFaceOptions(fonts);
    return item;
}

int64_t gridItem::number() const {
    if (const auto* n = std::get_if<int64_t>(&value_))
        return *n;
    return optionNumber(std::get<std::string>(value_));
}

std::string gridItem::text() const {
    if (const auto* s = std::get_if<std::string>(&value_))
        return *s;
    return std::to_string(std::get<int64_t>(value_));
}

bool gridItem::choose(int index) {
    if (kind_ == gridItemKind::color || index < 0 || index >= static_cast<int>(options_.size()))
        return false;
    const std::string& option = options_[static_cast<size_t>(index)];
    if (kind_ == gridItemKind::lineWidth || kind_ == gridItemKind::lineStyle)
        set(int64_t{optionNumber(option)});
    else if (std::holds_alternative<int64_t>(value_))
        set(int64_t{optionNumber(option)});
    else
        set(option);
    return true;
}

void gridItem::set(value_type v) {
    value_ = std::move(v);
}

} // namespace capture

/*
 * Keeps a rectangle with wrapped, tabbed text in it, and draws, edits and stores it. Changes to
 * text, shape or font mostly just set needsRelayout; relayout, called from drawLines, then has
 * wrapTextLines split the contents into lineStarts, the offsets where lines begin. While an edit
 * window is open, beginEdit, applyEdit and endEdit carry text and line starts between it and the
 * box. Wrapping, autosizing and drawing need a current drawenv, and the margins and tab widths
 * used for wrapping must match those used for drawing.
 */
#include "capture/textbox.h"

#include "capture/display_layer.h"
#include "capture/zfile.h"
#include "line_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace capture {

namespace {

constexpr int32_t kTextLayerForNewBoxes = LAYER_TEXT1;
// The fallback in parseLine for records with no layer number or an invalid one; read falls back to
// kTextLayerForNewBoxes.
constexpr int32_t kTextLayerOfOlderRecords = LAYER_TEXT2;
// Taken off on each side by both editRect and drawLines, so lines are wrapped to the same width in
// which they are drawn.
constexpr int32_t kEditRectInset = 3;
constexpr int32_t kAutosizeMargin = 6;

// One maker is shared by all boxes. It is null until setTextEditMaker is called, and beginEdit
// then returns 0.
textEditMaker& editMakerSlot() {
    static textEditMaker maker = nullptr;
    return maker;
}

// An invalid layer gives 0, as there is no table entry to ask for its last change.
int32_t layerStampOf(int32_t layerIndex) {
    return isValidLayer(layerIndex) ? layerAt(layerIndex).changedAt : 0;
}

// Sets a font on the environment for the time of a measurement or a drawing.
class boxFontScope {
public:
    // The replaced font is kept and put back at the end of the scope, also on an early return such
    // as the one in drawLines.
    boxFontScope(drawenv& env, const fontSpec& font) : env_(env), previous_(env.setFont(font)) {}
    ~boxFontScope() { env_.setFont(previous_); }
    boxFontScope(const boxFontScope&) = delete;
    boxFontScope& operator=(const boxFontScope&) = delete;

private:
    drawenv& env_;
    fontSpec previous_;
};

// The width of one line in the current font, tabs running to the next multiple of tabWidth.
int32_t measuredLineWidth(drawenv& env, std::string_view line, int32_t tabWidth) {
    int32_t x = 0;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        const std::string_view piece = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        x += env.measureText(piece, 100, 0).width;
        if (tab == std::string_view::npos)
            return x;
        // A tab moves on even when x is already on a stop: with tabWidth 40, 25 goes to 40 and 40
        // goes to 80. A tabWidth of 0 or less gives the tab no width and avoids a division by
        // zero.
        x = tabWidth > 0 ? x + tabWidth - x % tabWidth : x;
        start = tab + 1;
    }
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool isWrapBlank(char c) {
    return c == ' ' || c == '\t';
}

// The length of the line break at i (CR LF counts as one), 0 when there is none.
size_t breakLength(const std::string& s, size_t i) {
    // The range test comes first, so i may equal the size of the string.
    if (i >= s.size() || !isLineBreak(s[i]))
        return 0;
    return s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
}

} // namespace

// The former maker is returned so that the caller can put it back.
textEditMaker setTextEditMaker(textEditMaker maker) {
    const textEditMaker previous = editMakerSlot();
    editMakerSlot() = maker;
    return previous;
}

// Fills each line with as many words as fit and returns the offsets where lines begin, the first
// being 0. With 10 units a character and width 35, "ab cd" gives 0 and 3: "ab" fits, "ab cd" needs
// 50, so "cd" starts a new line.
std::vector<int32_t> wrapTextLines(const std::string& s, int32_t width, int32_t tabWidth) {
    std::vector<int32_t> starts{0};
    drawenv* env = drawenv::current();
    auto widthOf = [&](size_t from, size_t to) {
        return measuredLineWidth(*env, std::string_view(s).substr(from, to - from), tabWidth);
    };
    const size_t n = s.size();
    size_t lineStart = 0;
    size_t pos = 0;
    while (pos < n) {
        // The next line begins behind the break, so text ending in a line break gets a last, empty
        // line whose start equals the size of the string.
        if (const size_t br = breakLength(s, pos)) {
            pos += br;
            lineStart = pos;
            starts.push_back(static_cast<int32_t>(pos));
            continue;
        }
        size_t end = pos;
        if (isWrapBlank(s[pos])) {
            // Blanks stay at the end of the line they follow.
            while (end < n && isWrapBlank(s[end]))
                ++end;
            pos = end;
            continue;
        }
        while (end < n && !isWrapBlank(s[end]) && !isLineBreak(s[end]))
            ++end;
        // The environment is tested before widthOf uses it. Without one, or with no usable width,
        // only the line breaks in the text split it.
        if (!env || width <= 0 || widthOf(lineStart, end) <= width) {
            pos = end;
            continue;
        }
        // pos stays at the word, which is then measured again from the new line start; only a word
        // already at the start of its line gets past this test.
        if (lineStart < pos) {
            // The word goes down to a line of its own.
            lineStart = pos;
            starts.push_back(static_cast<int32_t>(pos));
            continue;
        }
        // A word wider than the box is cut where it overflows (at least one character a line).
        size_t low = pos + 1;
        size_t high = end;
        // Searches by halves for the longest part that fits. low starts one character in, so the
        // loop always makes progress, and mid is rounded up so that low = mid moves on: 4 and 5
        // give 5.
        while (low < high) {
            const size_t mid = (low + high + 1) / 2;
            if (widthOf(lineStart, mid) <= width)
                low = mid;
            else
                high = mid - 1;
        }
        lineStart = pos = low;
        starts.push_back(static_cast<int32_t>(pos));
    }
    return starts;
}

// With a rectangle the wrapping waits for the first relayout. Without one the box is fitted around
// its text, which then stays a single line.
textbox::textbox(const char* s, const zbox* rect, int32_t layerIndex)
    : zrect(layerIndex), layer(layerIndex), contents(s ? s : ""), layerStamp(layerStampOf(layerIndex)) {
    if (rect) {
        corner1 = {rect->x1, rect->y1};
        corner2 = {rect->x2, rect->y2};
        needsRelayout = true;
    } else {
        autosize();
        lineStarts = {0};
    }
}

textbox::textbox(const textbox& other) : zrect(LAYER_SYMBOLS) {
    copyFrom(other);
}

textbox::~textbox() = default;

textbox& textbox::operator=(const textbox& other) {
    if (this != &other)
        copyFrom(other);
    return *this;
}

// The edit window belongs to one box and is not copied. One open on this box is closed and its
// unsaved text is lost; call endEdit first to keep it.
int textbox::copyFrom(const textbox& other) {
    if (this == &other)
        return 1;
    copyShape(other);
    layer = other.layer;
    hJust = other.hJust;
    vJust = other.vJust;
    contents = other.contents;
    needsRelayout = other.needsRelayout;
    needsAutosize = other.needsAutosize;
    layerStamp = other.layerStamp;
    lineStarts = other.lineStarts;
    editWindow.reset();
    selectionFrameShown = false;
    return 0;
}

gprim* textbox::clone() const {
    return new textbox(*this);
}

// Only a box that was empty is fitted to its new text; one that had text keeps its size and the
// text is wrapped anew.
void textbox::setText(const std::string& s) {
    if (s == contents)
        return;
    const bool hadText = !contents.empty();
    contents = s;
    needsRelayout = true;
    if (!hadText)
        autosize();
}

// The letters follow from rotation alone, so this must run after each change of rotation.
// drawLines goes by rotation itself and does not read them.
void textbox::setJustFromRotation() {
    switch (rotation) {
    case 900:
        hJust = 'r';
        vJust = 't';
        break;
    case 1800:
        hJust = 'r';
        vJust = 'b';
        break;
    case 2700:
        hJust = 'l';
        vJust = 'b';
        break;
    default:
        hJust = 'l';
        vJust = 't';
        break;
    }
}

// The font carries the rotation too, so text drawn with it is turned along with the box.
fontSpec textbox::boxFont() const {
    const displayInfo info = display.resolved();
    return fontSpec{info.FontName, info.FontHeight, rotation};
}

// The corners may lie in any order and are sorted first. Points on the edge do not count as
// inside.
bool textbox::containsPoint(const zpoint& p) const {
    zbox b{corner1.x, corner1.y, corner2.x, corner2.y};
    b.normalize();
    return b.contains(p) && !b.onEdge(p);
}

zbox textbox::editRect() const {
    zbox b{corner1.x, corner1.y, corner2.x, corner2.y};
    b.normalize();
    // At quarter turns the sides are exchanged about the centre, so that width() is the length
    // along the direction of reading. A box from (0,0) to (100,40) becomes (30,-30) to (70,70),
    // and after the inset the lines are 34 wide.
    if (rotation == 900 || rotation == 2700) {
        const int32_t cx = b.x1 + (b.x2 - b.x1) / 2;
        const int32_t cy = b.y1 + (b.y2 - b.y1) / 2;
        const int32_t halfW = (b.x2 - b.x1) / 2;
        const int32_t halfH = (b.y2 - b.y1) / 2;
        b = {cx - halfH, cy - halfW, cx + halfH, cy + halfW};
    }
    b.inflate(-kEditRectInset);
    return b;
}

// Fits the box to the contents, measured as one string. corner1 comes in at half the height of the
// text: with y 100, height 20 and width 50, the box runs from 90 to 116 and is 56 wide. Without
// text or environment the box shrinks to the point corner1.
void textbox::autosize() {
    drawenv* env = drawenv::current();
    if (!env || contents.empty()) {
        corner2 = corner1;
        return;
    }
    boxFontScope font(*env, boxFont());
    const textMetrics m = env->measureText(contents + " ", 100, 0);
    const int32_t oldY1 = corner1.y;
    corner1.y -= m.height / 2;
    corner2.x = corner1.x + m.width + kAutosizeMargin;
    corner2.y = oldY1 + m.height / 2 + kAutosizeMargin;
}

// Collects what the edit window needs, with rectangle, tab width and font height turned into
// device units.
textEditSetup textbox::editSetup(drawenv& env) const {
    textEditSetup setup;
    const zbox r = editRect();
    zpoint a{r.x1, r.y1};
    zpoint b{r.x2, r.y2};
    env.logicalToDevice(a);
    env.logicalToDevice(b);
    setup.deviceRect = {a.x, a.y, b.x, b.y};
    const displayInfo info = display.resolved();
    setup.font = boxFont();
    setup.background = info.Fill ? info.FillColor : env.backgroundColor();
    setup.lineColor = info.LineColor;
    boxFontScope font(env, setup.font);
    // The average width must be that of the box's own font, so the scope above has to be in force
    // here.
    zpoint tab{4 * env.measureText("A", 100, 0).avgCharWidth, 0};
    zpoint zero{0, 0};
    env.logicalToDevice(tab);
    env.logicalToDevice(zero);
    // A converted point includes the shift of the device origin, so a length is the difference of
    // two points: with scale 2 and shift 15, 32 becomes 79, 0 becomes 15, and the result is 64.
    setup.tabWidth = tab.x - zero.x;
    zpoint height{0, std::abs(setup.font.height)};
    env.logicalToDevice(height);
    setup.fontPixels = std::abs(height.y - zero.y);
    setup.text = contents;
    return setup;
}

// Returns 1 when a window is open afterwards, and 0 when the environment, the maker or the window
// is missing. A window that is already open is kept with its text.
int textbox::beginEdit() {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    if (!editWindow) {
        const textEditMaker maker = editMakerSlot();
        if (!maker)
            return 0;
        editWindow = maker(editSetup(*env));
        if (!editWindow)
            return 0;
        editWindow->setText(contents);
    }
    return 1;
}

// Takes over the line breaks of the edit window, so that the drawn box wraps as the user saw it.
void textbox::refreshLineStarts() {
    if (editWindow)
        lineStarts = editWindow->lineStarts();
}

// Returns 1 only if the text changed, but fetches the line starts in either case. needsRelayout is
// not set, as that would make relayout replace those line starts.
int textbox::applyEdit() {
    if (!editWindow)
        return 0;
    const std::string edited = editWindow->text();
    const bool changed = edited != contents;
    if (changed)
        contents = edited;
    refreshLineStarts();
    return changed ? 1 : 0;
}

int textbox::endEdit() {
    if (!editWindow)
        return 0;
    // The text lives in the window, so it must be fetched before the window is released.
    const int rc = applyEdit();
    editWindow.reset();
    return rc;
}

int textbox::rotate90(const zpoint& pivot, int unused) {
    const int rc = zrect::rotate90(pivot, unused);
    // If the base class refuses the turn, the letters must stay as they were.
    if (rc == 0)
        setJustFromRotation();
    return rc;
}

// Brings lineStarts up to date if needed. Without an environment it returns 0 and leaves
// needsRelayout set, so the work is done at a later call.
int textbox::relayout() {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    const int32_t stamp = layerStampOf(layer);
    // A layer changed after the stamp may have a new font, which matters to a box that inherits
    // all its settings. A layer stamp of 12 against a stored 9 causes one new wrapping, and the 12
    // is kept.
    if (stamp > layerStamp && display.matchesFlags(displayRef::allInherit)) {
        layerStamp = stamp;
        needsRelayout = true;
    }
    if (needsRelayout) {
        needsRelayout = false;
        boxFontScope font(*env, boxFont());
        // Four average characters, the same as tabStop in drawLines; with different values the
        // lines would not fit as measured.
        const int32_t tabWidth = 4 * env->measureText(contents, 100, 0).avgCharWidth;
        lineStarts = wrapTextLines(contents, editRect().width(), tabWidth);
    }
    return 1;
}

// Draws the lines one below another in the direction set by rotation, each split at its tabs.
// relayout runs first so that the offsets belong to the present contents.
void textbox::drawLines(const zbox& outer, const colorref* background) {
    drawenv* env = drawenv::current();
    if (!env || contents.empty())
        return;
    relayout();
    zbox b = outer;
    b.normalize();
    b.inflate(-kEditRectInset);
    const fontSpec font = boxFont();
    boxFontScope scope(*env, font);
    const textMetrics m = env->measureText(contents, 100, 0);
    const int32_t h = m.height;
    const int32_t w = m.avgCharWidth;
    // Both values are divisors further down, h for the number of lines and w through tabStop.
    if (h == 0 || w == 0)
        return;
    (void)background;
    const int32_t tabStop = 4 * w;
    zpoint start;
    zpoint step;
    zpoint along;
    int32_t across = 0;
    // start is the corner where reading begins, step leads from line to line, along is the
    // direction of reading and across is the room for lines. At 900 the text starts at x1, y2,
    // runs towards smaller y, and its lines follow each other towards larger x.
    switch (rotation) {
    case 900:
        start = {b.x1, b.y2};
        step = {h, 0};
        along = {0, -1};
        across = b.x2 - b.x1;
        break;
    case 1800:
        start = {b.x2, b.y2};
        step = {0, -h};
        along = {-1, 0};
        across = b.y2 - b.y1;
        break;
    case 2700:
        start = {b.x2, b.y1};
        step = {-h, 0};
        along = {0, 1};
        across = b.x2 - b.x1;
        break;
    default:
        start = {b.x1, b.y1};
        step = {0, h};
        along = {1, 0};
        across = b.y2 - b.y1;
        break;
    }
    const std::vector<int32_t> starts = lineStarts.empty() ? std::vector<int32_t>{0} : lineStarts;
    // The extra line is one that may be only partly visible and is clipped to b: 50 units of room
    // and a height of 20 give 3 lines.
    const size_t maxLines = static_cast<size_t>(across / h) + 1;
    for (size_t i = 0; i < starts.size() && i < maxLines; ++i) {
        // The offsets may come from the edit window, and substr throws for a start beyond the end,
        // so both ends are limited to the contents.
        const size_t from = std::min(static_cast<size_t>(std::max(starts[i], 0)), contents.size());
        const size_t to = i + 1 < starts.size()
                              ? std::min(static_cast<size_t>(starts[i + 1]), contents.size())
                              : contents.size();
        std::string_view line = std::string_view(contents).substr(from, to > from ? to - from : 0);
        // A line's range reaches to the start of the next and so includes its line break, which
        // must not be drawn.
        if (const size_t cut = line.find_first_of("\r\n"); cut != std::string_view::npos)
            line = line.substr(0, cut);
        zpoint at{start.x + step.x * static_cast<int32_t>(i), start.y + step.y * static_cast<int32_t>(i)};
        size_t pieceStart = 0;
        for (;;) {
            const size_t tab = line.find('\t', pieceStart);
            const std::string_view piece =
                line.substr(pieceStart, tab == std::string_view::npos ? tab : tab - pieceStart);
            env->drawTextClipped(piece, at.x, at.y, 'l', 't', &font, &b);
            if (tab == std::string_view::npos)
                break;
            const int32_t g = env->measureText(piece, 100, 0).width;
            // Each piece begins on a tab stop, so its own width is enough to find the next one:
            // width 40 with stops every 32 advances by 64.
            const int32_t advance = g + tabStop - g % tabStop;
            at = {at.x + along.x * advance, at.y + along.y * advance};
            pieceStart = tab + 1;
        }
    }
}

// Returns 1 when the box lies outside the clip, otherwise 0. Pivot, turn and mirroring are
// ignored; only the offset moves the drawing.
int textbox::draw(const zpoint* offset, const zpoint*, int32_t, bool, bool setCopyMode, bool keepColour,
                  bool allowFill, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    if (!intersectsClip(offset, clip))
        return 1;
    // Requested by read. It is done here, once, where an environment is known to exist.
    if (needsAutosize) {
        autosize();
        needsAutosize = false;
    }
    zbox box{corner1.x, corner1.y, corner2.x, corner2.y};
    if (offset)
        box.moveBy(offset->x, offset->y);
    box.normalize();
    const displayInfo info = display.resolved();
    // The setters return the former value, so setting and putting back at once is a way to learn
    // the present colour, fill, width and style for restoring them at the end.
    const colorref color = env->setColor(info.LineColor);
    env->setColor(color);
    const colorref fill = env->setFillColor(info.FillColor);
    env->setFillColor(fill);
    const int32_t width = env->setLineWidth(info.FrameWidth);
    env->setLineWidth(width);
    const int32_t style = env->setLineStyle(info.FrameStyle);
    env->setLineStyle(style);
    // Removes the outline that drawSelected left around a box without a frame. It has to go before
    // the box is drawn, as erasing later would damage the new drawing.
    if (selectionFrameShown && !layerTable::instance().printing) {
        const int32_t mode = env->setDrawMode(dmCopy);
        env->eraseRect(box);
        env->setDrawMode(mode);
        selectionFrameShown = false;
    }
    const int32_t mode = setCopyMode ? env->setDrawMode(dmCopy) : 0;
    const bool filled = info.Fill && allowFill;
    // An empty box gets its outline even with the frame turned off, as nothing of it would be
    // visible otherwise.
    if (info.Frame || contents.empty() || filled) {
        if (!keepColour)
            env->setColor(info.FrameColor);
        env->setLineWidth(info.FrameWidth);
        env->setLineStyle(info.FrameStyle);
        const int32_t radius = info.FrameRounded ? info.FontHeight / 2 : 0;
        const colorref* fillWith = keepColour ? nullptr : &info.FillColor;
        if (!filled) {
            if (info.FrameRounded)
                env->drawRoundRect(box, radius, radius);
            else
                env->drawRect(box);
        } else if (info.FrameRounded) {
            env->fillRoundRect(box, radius, radius, fillWith);
        } else {
            env->fillRect(box, fillWith);
        }
    }
    if (!keepColour)
        env->setColor(info.LineColor);
    drawLines(box, filled ? &info.FillColor : nullptr);
    env->setColor(color);
    env->setLineWidth(width);
    env->setLineStyle(style);
    if (setCopyMode)
        env->setDrawMode(mode);
    return 0;
}

// Covers the box with the background colour, widened by the frame width so that the frame line
// goes too, and draws the lines of text in that colour as well.
int textbox::erase(const zpoint* offset, const zpoint*, int32_t, bool) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    const displayInfo info = display.resolved();
    zbox box{corner1.x, corner1.y, corner2.x, corner2.y};
    if (offset)
        box.moveBy(offset->x, offset->y);
    box.normalize();
    const int32_t mode = env->setDrawMode(dmCopy);
    const colorref background = env->backgroundColor();
    const colorref color = env->setColor(background);
    zbox grown = box;
    grown.inflate(info.FrameWidth);
    env->fillRect(grown, &background);
    drawLines(box, nullptr);
    env->setColor(color);
    env->setDrawMode(mode);
    return 0;
}

int textbox::drawSelected(const zpoint* offset, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    if (!intersectsClip(offset, clip))
        return 1;
    const displayInfo info = display.resolved();
    const colorref color = env->setColor(layerAt(LAYER_SELECTION).info.LineColor);
    const zpoint origin{0, 0};
    // keepColour lets the selection colour set above show in the lines and frame, and the fill is
    // left out.
    draw(offset, &origin, 0, false, true, true, false, clip);
    const int32_t width = env->setLineWidth(0);
    const int32_t mode = env->setDrawMode(dmCopy);
    if (!info.Frame) {
        zbox box{corner1.x, corner1.y, corner2.x, corner2.y};
        if (offset)
            box.moveBy(offset->x, offset->y);
        box.normalize();
        if (info.FrameRounded)
            env->drawRoundRect(box, info.FontHeight / 3, info.FontHeight / 3);
        else
            env->drawRect(box);
        // Tells the next draw to erase this outline. It is set after the call to draw above, which
        // clears it.
        selectionFrameShown = true;
    }
    env->setDrawMode(mode);
    env->setLineWidth(width);
    env->setColor(color);
    return 0;
}

int textbox::drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    const int32_t mode = env ? env->setDrawMode(dmInvert) : 0;
    // The base class method is named outright because a plain call to draw would reach this
    // class's own version and draw the text too.
    const int rc = zrect::draw(offset, pivot, rot, mirrored, false, false, false, nullptr);
    if (env)
        env->setDrawMode(mode);
    return rc;
}

// The length tells parseLine how many bytes follow the header line, so the contents may hold line
// breaks. Layer 3, a box from (0,0) to (100,40), no rotation and the text "abc" give "t 3 0 0 100
// 40 0 3".
std::string textbox::recordText() const {
    char header[128];
    std::snprintf(header, sizeof header, "t %d %d %d %d %d %d %zu", layer, corner1.x, corner1.y, corner2.x,
                  corner2.y, rotation, contents.size());
    return header + display.tokenText() + "\n" + contents + "\n";
}

int textbox::write(zfile& file) const {
    return writeText(file, recordText());
}

// Exactly five numbers are the form without layer and text, with the position first and the
// rotation last. Any other count is read in the order of recordText. err is written only when the
// bytes cannot be read, so the caller must set it beforehand.
char* textbox::parseLine(zfile& file, char* line, int32_t size, int32_t& err) {
    int32_t v[7] = {0, 0, 0, 0, 0, 0, 0};
    const int n = scanInts(line ? line : "", true, v, 7);
    int64_t length = 0;
    if (n == 5) {
        corner1 = {v[0], v[1]};
        rotation = v[4];
        layer = kTextLayerOfOlderRecords;
    } else {
        layer = isValidLayer(v[0]) ? v[0] : kTextLayerOfOlderRecords;
        corner1 = {v[1], v[2]};
        rotation = v[5];
        length = n >= 7 ? v[6] : 0;
    }
    // Layout and drawing know only the quarter turns, so other values become 0.
    if (rotation != 0 && rotation != 900 && rotation != 1800 && rotation != 2700)
        rotation = 0;
    // A small box for records without text or with unreadable text. The stored corner replaces it
    // only when the bytes were read.
    corner2 = {corner1.x + 10, corner1.y + 10};
    display.setLayerInfo(layerInfo(layer));
    if (line && std::strstr(line, "d_info")) {
        readDisplayToken(line, display);
    } else {
        display.resetToLayer();
        layerStamp = layerStampOf(layer);
    }
    contents.clear();
    if (length != 0) {
        std::string bytes;
        if (const int32_t rc = readRecordBytes(file, length, bytes)) {
            err = rc;
        } else {
            contents = std::move(bytes);
            corner2 = {v[3], v[4]};
        }
    }
    setJustFromRotation();
    needsRelayout = true;
    return nextLine(file, line, size);
}

// Makes a box from a record in the form read by the text class: layer, position, style, size and
// string on one line. Fewer than six fields give errInvalidFormat and leave the box unchanged.
char* textbox::read(zfile& file, char* line, int32_t size, int32_t& err) {
    int lay = 0, x = 0, y = 0;
    char style[100] = {0};
    long textSize = 0;
    char textValue[1024] = {0};
    // The first word is skipped and not counted, so a full line gives 6. The widths 99 and 1023
    // leave room for the terminator in the two buffers.
    const int fields = line ? std::sscanf(line, "%*s %d %d %d %99s %ld %1023[^\r\n]", &lay, &x, &y, style,
                                          &textSize, textValue)
                            : 0;
    if (fields < 6) {
        err = errInvalidFormat;
        return nextLine(file, line, size);
    }
    layer = isValidLayer(lay) ? lay : kTextLayerForNewBoxes;
    display.setLayerInfo(layerInfo(layer));
    display.resetToLayer();
    displayInfo font = display.resolved();
    // The size is a percentage of the layer's font height: 12 at 150 gives 18. The product is
    // formed in 64 bits so that it cannot overflow.
    font.FontHeight = static_cast<int32_t>(int64_t{layerAt(layer).info.FontHeight} * textSize / 100);
    display.applyMasked(font, dbFontHeight, 0);
    corner1 = {x, y};
    contents = textValue;
    autosize();
    needsAutosize = true;
    // The text stays on one line as fitted by autosize, so no wrapping is requested and the layer
    // stamp is brought up to date.
    lineStarts = {0};
    needsRelayout = false;
    layerStamp = layerStampOf(layer);
    setJustFromRotation();
    return nextLine(file, line, size);
}

// The base class test goes first so that its hit details are kept. Failing that, any point in the
// box counts with distance 0, unless an edit window is open.
bool textbox::hitTest(const zpoint& p, int32_t tolerance, hitRecord* hit) {
    if (editWindow)
        return zrect::hitTest(p, tolerance, hit);
    if (zrect::hitTest(p, tolerance, hit))
        return true;
    zbox b{corner1.x, corner1.y, corner2.x, corner2.y};
    b.normalize();
    if (!b.contains(p))
        return false;
    if (hit) {
        hit->reset();
        hit->distance = 0;
    }
    return true;
}

// The handle number is ignored: corner2 is always the one that moves, and the text must be wrapped
// to the new width.
int textbox::moveHandle(const zpoint& p, int32_t) {
    setCorner2(p);
    needsRelayout = true;
    return 1;
}

// The corners are passed on unsorted, so x1 may be greater than x2.
void textbox::getBox(zbox& out) {
    out = {corner1.x, corner1.y, corner2.x, corner2.y};
}

int textbox::applyDisplayInfo(const displayInfo& info, uint32_t setMask, uint32_t inheritMask) {
    // The new settings may change the font, and the line starts depend on its widths.
    needsRelayout = true;
    return zrect::applyDisplayInfo(info, setMask, inheritMask);
}

} // namespace capture

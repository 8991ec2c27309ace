/*
 * Keeps a bounded table of colours, each with an optional name, a value and a count of references,
 * addressed by index. A text becomes a colour through resolve(), which asks namedColors first and
 * then reads three decimal numbers. change() moves a holder's reference to a matching entry, or
 * fills a free or new one when none matches. Entries are not erased here, so an index keeps its
 * place, but change() may overwrite an entry whose count is 0.
 */
#include "graphics/color_table.h"

#include "graphics/named_colors.h"

#include <platform/message_box.h>
#include <platform/text.h>

#include <cstdio>

namespace capture {

namespace {

void showColorWarning(const std::string& text) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.icon = platform::MbIcon::Warning;
    platform::messageBox(request);
}

} // namespace

std::string rgbText(colorref value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d %d %d", static_cast<int>(value & 0xff),
                  static_cast<int>((value >> 8) & 0xff), static_cast<int>((value >> 16) & 0xff));
    return buf;
}

// The reserve covers the whole capacity, and add() and change() check it before they append, so
// entry pointers such as `current` in change() stay valid.
colorTable::colorTable(int32_t capacity) : capacity_(capacity > 0 ? capacity : 0) {
    values_.reserve(static_cast<size_t>(capacity_));
}

const colorTable::entry* colorTable::at(int32_t index) const {
    return index >= 0 && index < count() ? &values_[static_cast<size_t>(index)] : nullptr;
}

colorref colorTable::value(int32_t index) const {
    const entry* e = at(index);
    return e ? e->value : 0;
}

const std::optional<std::string>& colorTable::name(int32_t index) const {
    // The result is a reference, so an index out of range needs an object that outlives the call.
    static const std::optional<std::string> none;
    const entry* e = at(index);
    return e ? e->name : none;
}

int32_t colorTable::references(int32_t index) const {
    const entry* e = at(index);
    return e ? e->references : 0;
}

// The 64-bit result keeps -1 apart from every 32-bit colour. rgbColor() takes the low 8 bits of
// each number, so "300 0 0" gives 44.
int64_t colorTable::parseRgb(std::string_view text) {
    int32_t v[3];
    if (!scanIntTriple(text, ' ', v))
        return -1;
    return rgbColor(v[0], v[1], v[2]);
}

int32_t colorTable::resolve(std::string_view text, std::string& canonical, colorref& value) {
    const int32_t named = namedColors::instance().lookup(std::string(text).c_str());
    if (named >= 0) {
        canonical = std::string(text);
        value = static_cast<colorref>(named);
        return 1;
    }
    const int64_t rgb = parseRgb(text);
    if (rgb >= 0) {
        value = static_cast<colorref>(rgb);
        canonical = rgbText(value);
        return 1;
    }
    value = 0;
    return 0;
}

// Appends without looking for a duplicate and holds one reference for the caller. A refusal
// returns 0, which is also the index of the first entry.
int32_t colorTable::add(std::string_view text) {
    std::string canonical;
    colorref v = 0;
    if (!resolve(text, canonical, v))
        return 0;
    if (count() >= capacity_) {
        showColorWarning("Too many colors defined.");
        return 0;
    }
    values_.push_back(entry{canonical, v, 1});
    return count() - 1;
}

int32_t colorTable::findName(std::string_view text) const {
    for (int32_t i = 0; i < count(); ++i) {
        const entry& e = values_[static_cast<size_t>(i)];
        if (e.name && platform::compareNoCase(*e.name, text) == 0)
            return i;
    }
    return -1;
}

int32_t colorTable::findValue(colorref v) const {
    for (int32_t i = 0; i < count(); ++i)
        if (values_[static_cast<size_t>(i)].value == v)
            return i;
    return -1;
}

// The name goes only when an entry already at 0 is released: one fresh from add() drops to 0 on
// the first call and loses its name on the second.
int32_t colorTable::release(int32_t index) {
    if (index < 0 || index >= count())
        return 1;
    entry& e = values_[static_cast<size_t>(index)];
    if (e.references > 0)
        --e.references;
    else
        e.name.reset();
    return 1;
}

int32_t colorTable::change(int32_t& held, const char* text, colorref v) {
    const entry* current = at(held);
    int32_t target = held;
    // A nonzero v that differs from the held colour is searched by value; failing that condition,
    // a text that differs from the held name is searched by name; otherwise the held entry stays
    // the target.
    if (v != 0 && (!current || v != current->value))
        target = findValue(v);
    else if (text && (!current || !current->name || platform::compareNoCase(*current->name, text) != 0))
        target = findName(text);
    // The old reference is dropped first, so an entry with no other holder can be reused below; if
    // the target is the same entry, the count is raised again.
    if (current && values_[static_cast<size_t>(held)].references > 0)
        --values_[static_cast<size_t>(held)].references;
    if (target >= 0 && target < count()) {
        ++values_[static_cast<size_t>(target)].references;
        held = target;
        return 1;
    }
    int32_t slot = -1;
    if (current && current->references == 0) {
        slot = held;
    } else {
        for (int32_t i = 0; i < count() && slot < 0; ++i)
            if (values_[static_cast<size_t>(i)].references == 0)
                slot = i;
    }
    if (slot < 0 && count() >= capacity_) {
        showColorWarning("Too many colors defined.");
        held = 0;
        return 0;
    }
    std::string canonical;
    colorref resolved = v;
    // A text decides the new colour itself; v is stored only when there is no text.
    if (text) {
        if (!resolve(text, canonical, resolved)) {
            const std::string leftAs = current && current->name ? *current->name : std::string();
            // The failed change gives back the reference dropped above, and `held` stays as it
            // was.
            showColorWarning("Cannot translate color: '" + std::string(text) + "'\nLeaving as " + leftAs);
            if (current)
                ++values_[static_cast<size_t>(held)].references;
            return 1;
        }
    } else {
        canonical = rgbText(v);
    }
    if (slot < 0) {
        values_.push_back(entry{});
        slot = count() - 1;
    }
    entry& e = values_[static_cast<size_t>(slot)];
    e.name = canonical;
    e.value = resolved;
    ++e.references;
    held = slot;
    return 1;
}

} // namespace capture

/*
 * Works out where parts of toolkit controls stand (open menu items, toolbar tools, notebook tabs,
 * grid cells), so that a test can aim real X server input at them. Menus and toolbars are measured
 * by walking the GTK widget tree through functions looked up at run time; tabs and cells come from
 * wxWidgets' own hit tests and cell rectangles. Menu places are screen points for clickAtScreen,
 * the others are points inside a window. A control that cannot be found or measured gives an empty
 * optional, not a guessed point.
 */
#include "tsn_test/control_points.h"

#include "tsn_test/window.h"

#include <wx/bookctrl.h>
#include <wx/grid.h>
#include <wx/defs.h>
#include <wx/toolbar.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tsn::test::window {

namespace {

// The toolkit's calls that tell where its widgets stand, looked up in the running program (the
// toolkit has loaded them), as the X server's test input is.
template <class F> F gtkCall(const char* name) {
    // The cast is unchecked, so F must match the C function's real signature. A name the program
    // has not loaded gives null, which is why callers test their pointers before the first call.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Has the field order of GLib's GList, because lists the toolkit returns are read directly through
// it.
struct List {
    void* data;
    List* next;
    List* prev;
};

// The toolkit's toolbar widget inside the window of a toolbar (it may stand in a box of its own).
void* toolbarWidget(void* widget, int depth = 0) {
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Children = List* (*)(void*);
    using Free = void (*)(List*);
    static const auto toolbarType = gtkCall<TypeOf>("gtk_toolbar_get_type");
    static const auto containerType = gtkCall<TypeOf>("gtk_container_get_type");
    static const auto isA = gtkCall<IsA>("g_type_check_instance_is_a");
    static const auto children = gtkCall<Children>("gtk_container_get_children");
    static const auto freeList = gtkCall<Free>("g_list_free");
    // The widget passed in is depth 0, so the search reaches at most four levels below it.
    if (!widget || !toolbarType || !containerType || !isA || !children || !freeList || depth > 4)
        return nullptr;
    if (isA(widget, toolbarType()))
        return widget;
    if (!isA(widget, containerType()))
        return nullptr;
    // The list returned belongs to the caller and is freed even when the search stops early; the
    // widgets in it still belong to their container.
    void* found = nullptr;
    List* all = children(widget);
    for (List* l = all; l && !found; l = l->next)
        found = toolbarWidget(l->data, depth + 1);
    freeList(all);
    return found;
}

// The menu items inside a widget, depth first.
void menuItemsIn(void* widget, std::vector<void*>& out, int depth = 0) {
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using Children = List* (*)(void*);
    using Free = void (*)(List*);
    static const auto itemType = gtkCall<TypeOf>("gtk_menu_item_get_type");
    static const auto containerType = gtkCall<TypeOf>("gtk_container_get_type");
    static const auto isA = gtkCall<IsA>("g_type_check_instance_is_a");
    static const auto children = gtkCall<Children>("gtk_container_get_children");
    static const auto freeList = gtkCall<Free>("g_list_free");
    if (!widget || !itemType || !containerType || !isA || !children || !freeList || depth > 6)
        return;
    // A menu item is a container itself, so it is tested first and the walk does not go on into
    // its label.
    if (isA(widget, itemType())) {
        out.push_back(widget);
        return;
    }
    if (!isA(widget, containerType()))
        return;
    List* all = children(widget);
    for (List* l = all; l; l = l->next)
        menuItemsIn(l->data, out, depth + 1);
    freeList(all);
}

// Takes the first match in the order GTK lists its top-level windows. Ordinary frames are in that
// list too, so a menu bar's title can match as well as an item of a popped-up menu.
std::optional<MenuItemPlace> findOpenMenuItem(const std::string& text) {
    using Toplevels = List* (*)();
    using Free = void (*)(List*);
    using Flag = int (*)(void*);
    using Label = const char* (*)(void*);
    using WindowOf = void* (*)(void*);
    using Origin = int (*)(void*, int*, int*);
    // Laid out as GTK's own allocation rectangle, four ints in this order, since GTK writes
    // straight into it.
    struct Allocation {
        int x, y, width, height;
    };
    using AllocationOf = void (*)(void*, Allocation*);
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    static const auto toplevels = gtkCall<Toplevels>("gtk_window_list_toplevels");
    static const auto freeList = gtkCall<Free>("g_list_free");
    static const auto mapped = gtkCall<Flag>("gtk_widget_get_mapped");
    static const auto sensitive = gtkCall<Flag>("gtk_widget_is_sensitive");
    static const auto label = gtkCall<Label>("gtk_menu_item_get_label");
    static const auto windowOf = gtkCall<WindowOf>("gtk_widget_get_window");
    static const auto origin = gtkCall<Origin>("gdk_window_get_origin");
    static const auto allocation = gtkCall<AllocationOf>("gtk_widget_get_allocation");
    static const auto checkType = gtkCall<TypeOf>("gtk_check_menu_item_get_type");
    static const auto isA = gtkCall<IsA>("g_type_check_instance_is_a");
    static const auto active = gtkCall<Flag>("gtk_check_menu_item_get_active");
    if (!toplevels || !freeList || !mapped || !sensitive || !label || !windowOf || !origin || !allocation ||
        !checkType || !isA || !active)
        return std::nullopt;
    // Underscores mark the mnemonic letter in GTK labels. They are dropped on both sides, so
    // "_Save" matches "Save", and "a_b" also matches "ab".
    const auto bare = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '_'), s.end());
        return s;
    };
    std::optional<MenuItemPlace> found;
    List* windows = toplevels();
    for (List* w = windows; w && !found; w = w->next) {
        // A closed menu may keep its window, unmapped, and its items must not count as open.
        if (!mapped(w->data))
            continue;
        std::vector<void*> items;
        menuItemsIn(w->data, items);
        for (void* item : items) {
            const char* shown = label(item);
            if (!shown || bare(shown) != bare(text) || !mapped(item))
                continue;
            void* gdk = windowOf(item);
            Allocation a{};
            allocation(item, &a);
            int x = 0, y = 0;
            if (!gdk || a.width <= 0 || a.height <= 0)
                continue;
            origin(gdk, &x, &y); // its answer means nothing
            MenuItemPlace place;
            // The allocation is relative to the item's GDK window, so that window's screen origin
            // is added. With the origin at (100, 200) and an allocation of 120 by 22 at (0, 24),
            // the centre is (160, 235).
            place.screen = {x + a.x + a.width / 2, y + a.y + a.height / 2};
            place.enabled = sensitive(item) != 0;
            // The type is tested first because only check items, radio items among them, have an
            // active state; a plain item reports unchecked.
            place.checked = isA(item, checkType()) && active(item) != 0;
            found = place;
            break;
        }
    }
    freeList(windows);
    return found;
}

} // namespace

// Searches again on each check until the item shows or the time runs out; the result is empty in
// the latter case.
std::optional<MenuItemPlace> openMenuItem(const std::string& text, int timeoutMs) {
    std::optional<MenuItemPlace> place;
    settleUntil([&] { return (place = findOpenMenuItem(text)).has_value(); },
                std::chrono::milliseconds(timeoutMs));
    if (place)
        settle(3); // the menu drawn where it stands
    return place;
}

std::optional<MenuItemPlace> clickOpenMenuItem(const std::string& text) {
    const std::optional<MenuItemPlace> shown = openMenuItem(text);
    if (shown)
        clickAtScreen(shown->screen);
    // Clicking a disabled item leaves the menu open, and a missing item leaves nothing to click,
    // so Escape is sent to close the menu. The caller still gets the disabled item's place and
    // state.
    if (!shown || !shown->enabled)
        pressKey(WXK_ESCAPE);
    return shown;
}

// Gives the tool's centre relative to the bar's own widget. The tool's position in the wxToolBar
// serves as the index of the GTK toolbar item.
std::optional<wxPoint> toolPoint(wxToolBar& bar, int toolId) {
    using NthItem = void* (*)(void*, int);
    using Translate = int (*)(void*, void*, int, int, int*, int*);
    using Extent = int (*)(void*);
    static const auto nthItem = gtkCall<NthItem>("gtk_toolbar_get_nth_item");
    static const auto translate = gtkCall<Translate>("gtk_widget_translate_coordinates");
    static const auto width = gtkCall<Extent>("gtk_widget_get_allocated_width");
    static const auto height = gtkCall<Extent>("gtk_widget_get_allocated_height");
    const int position = bar.GetToolPos(toolId);
    void* window = bar.GetHandle();
    void* toolbar = toolbarWidget(window);
    if (!nthItem || !translate || !width || !height || position == wxNOT_FOUND || !toolbar)
        return std::nullopt;
    void* item = nthItem(toolbar, position);
    int x = 0, y = 0;
    if (!item || !translate(item, window, 0, 0, &x, &y))
        return std::nullopt;
    const int w = width(item), h = height(item);
    // With a client width of 300, a 24 wide tool at x 280 has its centre at 292 and counts; at x
    // 290 the centre is 302 and the tool is refused.
    if (w <= 0 || h <= 0 || x + w / 2 >= bar.GetClientSize().x)
        return std::nullopt; // not shown (beyond the bar's end)
    return wxPoint(x + w / 2, y + h / 2);
}

std::optional<wxPoint> tabPoint(wxBookCtrlBase& book, int page) {
    // The tabs' places are the toolkit's: the points whose hit test names the page's tab.
    const wxSize size = book.GetSize();
    wxRect found;
    bool any = false;
    // Every second pixel each way is tried, over the whole book, so tabs on any side are found.
    // The flags keep out points that lie on the page rather than its tab.
    for (int y = 0; y < size.y; y += 2)
        for (int x = 0; x < size.x; x += 2) {
            long flags = 0;
            if (book.HitTest({x, y}, &flags) == page && (flags & (wxBK_HITTEST_ONLABEL | wxBK_HITTEST_ONICON |
                                                                  wxBK_HITTEST_ONITEM))) {
                found = any ? found.Union(wxRect(x, y, 1, 1)) : wxRect(x, y, 1, 1);
                any = true;
            }
        }
    if (!any)
        return std::nullopt;
    // The centre of the box around the hits: hits from (10, 4) to (40, 20) make a box 31 by 17 and
    // give (25, 12).
    return wxPoint(found.x + found.width / 2, found.y + found.height / 2);
}

// Answers in the coordinates of the grid's cell window. The rounds after scrolling let the new
// offset take effect before it is read: a cell at x 300, 80 wide, in a grid scrolled by 200 gives
// x 140.
wxPoint cellPoint(wxGrid& grid, int row, int column) {
    grid.MakeCellVisible(row, column);
    settle(5);
    const wxRect cell = grid.CellToRect(row, column);
    return grid.CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
}

void clickCell(wxGrid& grid, int row, int column, int modifiers) {
    const wxPoint at = cellPoint(grid, row, column);
    // Only Shift and Control are handled; other modifier flags are ignored.
    const auto hold = [&](bool down) {
        for (const auto& [flag, key] : {std::pair{int(wxMOD_SHIFT), int(WXK_SHIFT)},
                                         std::pair{int(wxMOD_CONTROL), int(WXK_CONTROL)}})
            if (modifiers & flag)
                down ? holdKey(key) : releaseKey(key);
    };
    // Focusing and moving come before the keys go down, and the keys are let go before the final
    // settling, so the modifiers cover little more than the click.
    moveTo(*grid.GetGridWindow(), at);
    hold(true);
    clickAt(*grid.GetGridWindow(), at);
    hold(false);
    settle();
}

// Row 0 serves only to scroll to the column and measure it, so the grid needs at least one row.
// The y is half the label height, counted from the top of the label area.
wxPoint columnLabelPoint(wxGrid& grid, int column) {
    grid.MakeCellVisible(0, column);
    settle(5);
    const wxRect cell = grid.CellToRect(0, column);
    const wxPoint x = grid.CalcScrolledPosition(cell.GetPosition());
    return {x.x + cell.width / 2, grid.GetColLabelSize() / 2};
}

void wheelAt(wxWindow& window, wxPoint client, int notches) {
    moveTo(window, client);
    // The X server's buttons 4 and 5 are the wheel's two ways.
    using FakeButton = int (*)(Display*, unsigned, int, unsigned long);
    static const auto fakeButton = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    Display* display = fakeButton ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        return;
    // Positive notches turn the wheel up, negative down: -3 presses and releases button 5 three
    // times, and 0 sends nothing.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        fakeButton(display, button, 1, CurrentTime);
        fakeButton(display, button, 0, CurrentTime);
    }
    // Makes the server handle the queued clicks before this separate connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    settle(10);
}

} // namespace tsn::test::window

#pragma once
// The one owner of the mouse cursors: switches between them by index and keeps the count of
// show and hide calls. Cursors reach the window system through a host (none in batch runs).

namespace capture {

// Where a cursor of the manager's table comes from: a cursor of the window system, a named
// cursor of the program's resources, or a program icon made into a cursor.
enum class cursorOrigin { system, resource, icon };

// The window system's own cursors that the table uses.
enum systemCursorId {
    sysArrow,
    sysWait,
    sysIBeam,
    sysCross,
    sysSizeNS,
    sysSizeWE,
    sysSizeNESW,
    sysSizeNWSE,
    sysSizeAll
};

struct cursorSource {
    cursorOrigin origin;
    int id;           // the systemCursorId, or the icon number
    const char* name; // the resource name of a named cursor
};

class cursorHost {
public:
    virtual ~cursorHost() = default;
    virtual bool mousePresent() = 0;
    virtual void showCursor(int index) = 0; // the cursor of the table index
    virtual int showCount(int delta) = 0;   // the system's show (+1) or hide (-1); its answer
    // A cursor built from the program's icon of that number with the given hot spot, or null
    // when there is no such icon.
    virtual void* cursorFromIcon(int /*icon*/, int /*hotX*/, int /*hotY*/) { return nullptr; }
    // A system or named cursor of the table, or null when there is none.
    virtual void* loadCursor(const cursorSource& /*source*/) { return nullptr; }
    virtual void releaseCursor(void* /*cursor*/) {}
};

class cursorMgr {
public:
    static constexpr int cursorCount = 23;
    explicit cursorMgr(cursorHost* host = nullptr);
    ~cursorMgr();
    cursorMgr(const cursorMgr&) = delete;
    cursorMgr& operator=(const cursorMgr&) = delete;

    int setCursor(int index);
    void reapply();
    int hide();
    int show();
    int isVisible() const { return showCount >= 0 ? 1 : 0; }
    int currentIndex() const { return cursorIndex; }
    // A cursor made from an icon, hot spot at (10, 10); null without the icon or a host.
    void* loadIconCursor(int icon);
    // The loaded cursor of a table index; null for a cursor that could not be had (showing it
    // clears the cursor) or an index outside the table.
    void* cursorAt(int index) const;
    // What the table holds at an index (0 to cursorCount - 1).
    static const cursorSource& sourceOf(int index);

    int cursorIndex = 0;
    int showCount = 0;

private:
    cursorHost* host_;
    void* cursors_[cursorCount] = {};
};

// Companion programs of the simulator line are never there: always 0.
int findCompanionApp(const char* registrationName);

} // namespace capture

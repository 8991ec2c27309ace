#pragma once
// The main frame's table of mouse cursors for the layout views, by cursor id. The cursors are
// made at start-up from the program's icons with their hot spot at (10, 10); some ids repeat
// the cursor of another. The window system makes and destroys the cursors (CursorMaker); the
// table only hands out what it made. An id without an entry gets the cursor of 503.

#include <map>

namespace pcb {

// Makes a cursor from an icon of the program (hot spot given); 0 when the icon is missing.
class CursorMaker {
public:
    virtual ~CursorMaker() = default;
    virtual int makeFromIcon(int iconId, int hotX, int hotY) = 0;
    virtual void destroy(int cursor) = 0;
};

class CCursorsManager {
public:
    CCursorsManager() = default;
    ~CCursorsManager();
    CCursorsManager(const CCursorsManager&) = delete;
    CCursorsManager& operator=(const CCursorsManager&) = delete;

    // Fills the table; the maker is kept for clear().
    void loadCursors(CursorMaker& maker);
    void addIconCursor(int iconId, unsigned cursorId);
    void alias(unsigned newId, unsigned existingId);
    // The cursor of the id, else that of 503, else 0.
    int getCursor(unsigned cursorId) const;
    // Destroys every cursor the table made (once each) and empties it.
    void clear();
    static constexpr unsigned DefaultCursor = 503;

private:
    struct Entry {
        int cursor = 0;
        bool shared = false;
    };
    std::map<unsigned, Entry> table_;
    CursorMaker* maker_ = nullptr;
};

} // namespace pcb

#pragma once
// The one owner of the mouse cursors: switches between them by index and keeps the count of
// show and hide calls. Cursors reach the window system through a host (none in batch runs).

namespace capture {

class cursorHost {
public:
    virtual ~cursorHost() = default;
    virtual bool mousePresent() = 0;
    virtual void showCursor(int index) = 0; // the cursor of the table index
    virtual int showCount(int delta) = 0;   // the system's show (+1) or hide (-1); its answer
    // A cursor built from the program's icon of that number with the given hot spot, or null
    // when there is no such icon.
    virtual void* cursorFromIcon(int /*icon*/, int /*hotX*/, int /*hotY*/) { return nullptr; }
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

    int cursorIndex = 0;
    int showCount = 0;

private:
    cursorHost* host_;
};

// Companion-program link of the simulator line: inactive, nothing is ever there.
void setCompanionLinkValue(const char* linkName, void* buffer, int size, int a, int b, int c, int d);
int companionLinkValue();
int closeCompanionLink();
int findCompanionApp(const char* registrationName);
int getCompanionAppInfo(int a, int b, int c);
int sendCompanionRequest(int a, int b, int c);

} // namespace capture

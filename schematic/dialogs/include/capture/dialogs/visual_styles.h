#pragma once
// Visual styles (themes) as the dialogs' own controls ask for them: the program installs the
// toolkit's theme as a `themeProvider` loader; the wrappers load it on their first call (once:
// a loader that gives nothing is not asked again until `uxThemeUnload`) and answer a fixed
// fallback when there is none, so that callers take their unthemed paths. `themeHandle` holds
// one open theme and closes it when replaced or closed.
//
// The group label and the separator line (`groupLabelLookFor`, `staticLineLookFor`) are the
// callers: themed, the label takes the group box's text colour over the parent's background and
// the line is the top edge of a group box frame; unthemed, both are plain statics.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace capture {

using themeResult = int32_t;
inline constexpr themeResult themeOk = 0;
inline constexpr themeResult themeFailed = static_cast<themeResult>(0x80004005u); // E_FAIL
using themeData = uint64_t;                                                       // an open theme, 0 none

struct themeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const themeRect&) const = default;
};

// What draws into a window for the theme (the toolkit's device context in the program).
class themeCanvas {
public:
    virtual ~themeCanvas() = default;
    virtual void frameRect(const themeRect& r, uint32_t color, const themeRect& clip) = 0;
};

// The theme of the toolkit, as the program installs it.
class themeProvider {
public:
    virtual ~themeProvider() = default;
    virtual bool isAppThemed() = 0;
    // 0 when the window's class list has no theme data.
    virtual themeData openThemeData(int window, const std::string& classList) = 0;
    virtual themeResult closeThemeData(themeData theme) = 0;
    virtual themeResult getThemeColor(themeData theme, int part, int state, int property,
                                      uint32_t& color) = 0;
    virtual themeResult drawThemeBackground(themeData theme, themeCanvas& canvas, int part, int state,
                                            const themeRect& r, const themeRect& clip) = 0;
};

// Installs how the theme is loaded (null: no theme); forgets a loaded one.
void setThemeLoader(std::function<std::unique_ptr<themeProvider>()> loader);
// Loads the theme on the first call; whether one is loaded.
bool uxThemeLoad();
// Frees a loaded theme and forgets the attempt, so that the next call loads again.
void uxThemeUnload();
// How many times the loader was asked (for tests: once per load).
int uxThemeLoadAttempts();

// The wrappers with their fallbacks: false, 0 or themeFailed.
bool IsAppThemed();
themeData OpenThemeData(int window, const std::string& classList);

class themeHandle {
public:
    themeHandle() = default;
    themeHandle(int window, const std::string& classList) { open(window, classList); }
    themeHandle(const themeHandle&) = delete;
    themeHandle& operator=(const themeHandle&) = delete;
    // Callers close it; a handle still held at the end is closed here too.
    ~themeHandle() { close(); }

    bool open(int window, const std::string& classList);
    void attach(themeData theme);
    // Closes a held theme (0 held afterwards, whether or not the close succeeded); themeOk
    // when nothing is held.
    themeResult close();
    themeData get() const { return theme_; }
    themeData detach();
    void set(themeData theme) { theme_ = theme; }
    bool isNull() const { return theme_ == 0; }

    themeResult GetThemeColor(int part, int state, int property, uint32_t& color) const;
    themeResult DrawThemeBackground(themeCanvas& canvas, int part, int state, const themeRect& r,
                                    const themeRect& clip) const;

private:
    themeData theme_ = 0;
};

// The group box of the button class: its part, state and text colour property.
inline constexpr int groupBoxPart = 4;
inline constexpr int groupBoxNormal = 1;
inline constexpr int themeTextColor = 3803;

// How a group label colours itself: unthemed, the parent's default colours (no text colour);
// themed, the group box's text colour on a transparent background.
struct groupLabelLook {
    bool themed = false;
    std::optional<uint32_t> textColor;
    bool transparent = false;
};
groupLabelLook groupLabelLookFor(int window);

// The separator of a control w by h pixels: unthemed, the toolkit's own etched line
// (false); themed, the group box frame drawn into an enlarged rectangle clipped to the top
// pixel row, so that only a straight line without corners shows (true).
bool paintStaticLine(int window, int width, int height, themeCanvas& canvas);
themeRect staticLineFrame(int width, int height);
themeRect staticLineClip(int width);

} // namespace capture

#include "capture/dialogs/visual_styles.h"

namespace capture {

namespace {

struct loaderState {
    std::function<std::unique_ptr<themeProvider>()> loader;
    std::unique_ptr<themeProvider> provider;
    bool tried = false;
    int attempts = 0;
};

loaderState& state() {
    static loaderState s;
    return s;
}

themeProvider* provider() {
    return uxThemeLoad() ? state().provider.get() : nullptr;
}

} // namespace

void setThemeLoader(std::function<std::unique_ptr<themeProvider>()> loader) {
    uxThemeUnload();
    state().loader = std::move(loader);
    state().attempts = 0;
}

bool uxThemeLoad() {
    loaderState& s = state();
    if (!s.tried) {
        s.tried = true;
        if (s.loader) {
            ++s.attempts;
            s.provider = s.loader();
        }
    }
    return s.provider != nullptr;
}

void uxThemeUnload() {
    state().provider.reset();
    state().tried = false;
}

int uxThemeLoadAttempts() {
    return state().attempts;
}

bool IsAppThemed() {
    themeProvider* p = provider();
    return p && p->isAppThemed();
}

themeData OpenThemeData(int window, const std::string& classList) {
    themeProvider* p = provider();
    return p ? p->openThemeData(window, classList) : 0;
}

bool themeHandle::open(int window, const std::string& classList) {
    close();
    theme_ = OpenThemeData(window, classList);
    return theme_ != 0;
}

void themeHandle::attach(themeData theme) {
    close();
    theme_ = theme;
}

themeResult themeHandle::close() {
    if (theme_ == 0)
        return themeOk;
    themeProvider* p = provider();
    const themeResult r = p ? p->closeThemeData(theme_) : themeFailed;
    theme_ = 0;
    return r;
}

themeData themeHandle::detach() {
    const themeData t = theme_;
    theme_ = 0;
    return t;
}

themeResult themeHandle::GetThemeColor(int part, int st, int property, uint32_t& color) const {
    themeProvider* p = provider();
    return p ? p->getThemeColor(theme_, part, st, property, color) : themeFailed;
}

themeResult themeHandle::DrawThemeBackground(themeCanvas& canvas, int part, int st, const themeRect& r,
                                             const themeRect& clip) const {
    themeProvider* p = provider();
    return p ? p->drawThemeBackground(theme_, canvas, part, st, r, clip) : themeFailed;
}

groupLabelLook groupLabelLookFor(int window) {
    groupLabelLook look;
    if (!IsAppThemed())
        return look;
    themeHandle theme(window, "BUTTON");
    look.themed = true;
    look.transparent = true;
    uint32_t color = 0;
    if (!theme.isNull() &&
        theme.GetThemeColor(groupBoxPart, groupBoxNormal, themeTextColor, color) == themeOk)
        look.textColor = color;
    theme.close();
    return look;
}

themeRect staticLineFrame(int width, int height) {
    return {-32767, 0, width + 32767, height + 32767};
}

themeRect staticLineClip(int width) {
    return {0, 0, width, 1};
}

bool paintStaticLine(int window, int width, int height, themeCanvas& canvas) {
    if (!IsAppThemed())
        return false;
    themeHandle theme(window, "BUTTON");
    theme.DrawThemeBackground(canvas, groupBoxPart, groupBoxNormal, staticLineFrame(width, height),
                              staticLineClip(width));
    theme.close();
    return true;
}

} // namespace capture

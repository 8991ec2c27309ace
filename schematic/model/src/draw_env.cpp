#include "capture/draw_env.h"

namespace capture {

namespace {
drawenv* currentEnv = nullptr;
} // namespace

drawenv* drawenv::current() {
    return currentEnv;
}

drawenv* drawenv::setCurrent(drawenv* env) {
    drawenv* previous = currentEnv;
    currentEnv = env;
    return previous;
}

int32_t drawenv::unitsToDevice(int32_t v) const {
    const int64_t factor = unitCode_ == unitInch ? 10 : 40;
    return static_cast<int32_t>(int64_t{v} * factor / (unitSize_ != 0 ? unitSize_ : 10));
}

int32_t drawenv::setUnits(int32_t code, int32_t size) {
    unitCode_ = code;
    if (size > 0)
        unitSize_ = size;
    return 0;
}

void drawenv::getVisibleArea(zpoint* origin, zpoint* extent) {
    if (origin)
        *origin = visibleOrigin_;
    if (extent)
        *extent = visibleExtent_;
}

void drawenv::deviceToLogical(zpoint&) {}
void drawenv::logicalToDevice(zpoint&) {}

int32_t drawenv::drawTextClipped(std::string_view, int32_t, int32_t, char, char, const fontSpec*,
                                 const zbox*) {
    return 0;
}

int32_t drawenv::drawBitmap(const pictureImage&, const zbox&) {
    return 0;
}

int32_t drawenv::drawMetafile(const pictureImage&, const zbox&) {
    return 0;
}

drawSettings& drawingSettings() {
    static drawSettings settings;
    return settings;
}

} // namespace capture

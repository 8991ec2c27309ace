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

drawSettings& drawingSettings() {
    static drawSettings settings;
    return settings;
}

} // namespace capture

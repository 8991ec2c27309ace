#include "capture/wheel_zoom.h"

#include "capture/cfg_keys.h"
#include "capture/draw_env.h"

#include <cstdint>
#include <cstdlib>

namespace capture {

int wheelZoomStep() {
    const int step = std::abs(static_cast<int>(cfg::zoomdelta.value));
    return step == 0 ? 20 : step;
}

void wheelZoom(drawenv& env, zpoint pixel, int delta) {
    const int32_t step = wheelZoomStep();
    currentDrawenv scope(&env);
    // The mapping of a new zoom is in force between the environment's begin and end of drawing.
    const bool began = env.beginDraw(drawNow, nullptr, nullptr) != 0;
    zpoint before = pixel;
    env.deviceToLogical(before);
    env.setZoom(static_cast<int16_t>(delta) > 0 ? step : -step, nullptr);
    zpoint after = pixel;
    env.deviceToLogical(after);
    env.scrollBy(before.x - after.x, before.y - after.y);
    if (began)
        env.endDraw(true, false);
}

} // namespace capture

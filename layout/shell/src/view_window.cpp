/*
 * Owns an image device and makes it the view's canvas window.
 */
#include "pcb/shell/view_window.h"

namespace pcb {

HeadlessViewWindow::HeadlessViewWindow(int32_t width, int32_t height)
    : device_(std::make_unique<ImageDevice>(width, height)) {
    view_.canvas.hwnd = device_.get();
}

} // namespace pcb

/*
 * Registers a program name with companionServer once the text is set; without a given text, text_
 * stays empty while textLength_ holds the capacity.
 */
#include "capture/companion/ipc.h"

namespace capture::companion {

ipc::ipc(const std::string& programName, const std::string& data, const char* text, bool given)
    : programName_(programName), data_(data) {
    if (given && text) {
        text_ = text;
        textLength_ = text_.size();
    } else {
        text_.reserve(kTextCapacity + 1);
        textLength_ = kTextCapacity;
    }
    server_ = companionServer::listen(programName, linkError_);
}

ipc::~ipc() = default;

} // namespace capture::companion

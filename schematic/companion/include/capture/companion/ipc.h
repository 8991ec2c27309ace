#pragma once
// The companion link's base: the registration text of a program's link and the link itself.
// A program that takes requests opens the link under its registration name; the object owns
// the listening end until it is destroyed, when the name is given up.

#include "capture/companion/link.h"

#include <memory>
#include <string>

namespace capture::companion {

class ipc {
public:
    static constexpr size_t kTextCapacity = 60;

    // With `given`, the object keeps a copy of `text`; otherwise an empty text of
    // kTextCapacity characters. The link is opened under `programName` (its `data`, for
    // instance the "-i <settings file>" the program was started with, is kept with it). A name
    // held by a live program of this user leaves the link closed: linkError() says why.
    ipc(const std::string& programName, const std::string& data, const char* text, bool given);
    virtual ~ipc();
    ipc(const ipc&) = delete;
    ipc& operator=(const ipc&) = delete;

    virtual int query(int, int) { return 0; }

    const std::string& programName() const { return programName_; }
    const std::string& data() const { return data_; }
    const std::string& text() const { return text_; }
    size_t textLength() const { return textLength_; }
    bool linkOpen() const { return server_ != nullptr; }
    const std::string& linkError() const { return linkError_; }
    companionServer* server() { return server_.get(); }

private:
    std::string programName_;
    std::string data_;
    std::string text_;
    size_t textLength_ = kTextCapacity;
    std::unique_ptr<companionServer> server_;
    std::string linkError_;
};

} // namespace capture::companion

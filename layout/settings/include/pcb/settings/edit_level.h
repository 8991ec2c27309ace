#pragma once
// The one level of the edit store a settings dialog works in: opened at the dialog's start,
// installed by OK, discarded by Cancel, and discarded when the dialog ends without either. Only
// a level that is still open is closed, so a second OK or Cancel finds nothing to close twice.

namespace pcb::settings {

class EditLevel {
public:
    EditLevel() = default;
    EditLevel(const EditLevel&) = delete;
    EditLevel& operator=(const EditLevel&) = delete;
    ~EditLevel() { discard(); }
    // Opens the level; with `discardOthers` every level still open is discarded first.
    void open(bool discardOthers);
    void install() { close(1); }
    void discard() { close(0); }
    bool isOpen() const { return open_; }

private:
    void close(int install);
    bool open_ = false;
};

} // namespace pcb::settings

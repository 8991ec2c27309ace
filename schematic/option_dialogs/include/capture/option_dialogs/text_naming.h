#pragma once
// Free text and automatic naming: "Add Text" (the text to place), "Change Text" (a text's
// string, orientation, justification and size), "Auto Naming" (reference designators and label
// increments) and `nextLabel`, the label that follows the last one placed.

#include "capture/dialogs/dialog.h"
#include "capture/option_dialogs/code_tables.h"

#include <cstddef>
#include <string>

namespace capture {

class text;

class mgrAddTx : public dlgMgr {
public:
    static constexpr int textEdit = 301;
    // The previous text starts in the field, so Repeat-like runs need no retyping.
    explicit mgrAddTx(const char* initial = nullptr);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    // 1 when the text is empty (buffer untouched) or does not fit (buffer holds the first
    // size-1 characters); else 0 with the text copied.
    int resultText(char* buffer, size_t size) const;

private:
    std::string text_;
};

class mgrChgT : public dlgMgr, public mgrUtils {
public:
    static constexpr int textEdit = 301, sizeEdit = 302, orientCombo = 401, hjustCombo = 402, vjustCombo = 403;
    mgrChgT(text* t, int readOnly);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    int onCommand(int id, int code) override;

private:
    text* text_;
    int readOnly_;
    int layer_ = 0;
    char orient_ = 'h', hjust_ = 'c', vjust_ = 'n';
    int size_ = 100;
};

struct autoNamingSettings {
    int autoNaming = 1;
    int autoIncrement = 0;
    std::string labelTemplate; // at most 99 characters
    int startNumber = 1;
};

class mgrLabel : public dlgMgr {
public:
    static constexpr int enableNaming = 201, enableIncrement = 202, startEdit = 301, templateEdit = 302;
    explicit mgrLabel(const autoNamingSettings* settings = nullptr);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    autoNamingSettings settings;
};

// The next label after `name` in a buffer of `size` bytes: a bracketed or trailing number goes
// up by one, keeping its width; a name without a number gets "1". 0 when changed, 1 when the
// name stays (it cannot be stepped or the result would not fit).
int nextLabel(char* name, size_t size);

} // namespace capture

#pragma once
// The symbol library browser of the existing-symbol page ("Libraries..."): the libraries on
// the left, the names of the one chosen on the right; OK with a name picks it.

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

class symLibraryPicker : public dlgMgr {
public:
    struct library {
        std::string path;
        std::vector<std::string> names; // sorted as the library lists them
    };
    // Starts at the library holding `name` (the first one without it) with the name selected.
    symLibraryPicker(std::vector<library> libraries, std::string name);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // After OK: the name picked and its library (empty when none was picked).
    std::string picked;
    std::string pickedLibrary;

private:
    void showNames(int index);
    std::vector<library> libraries_;
    std::string start_;
    int current_ = -1;
};

} // namespace capture

#pragma once
// "Footprint Browser": a footprint of the layout program's footprint libraries, listed by a
// name pattern, a pin count, a technology and the libraries searched. The caller reads
// chosenName after OK. A footprint shows only when its index entry is found (its pin count and
// technology come from there).

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

class pfpliblist;
struct footprintRow;

namespace fpbid {
inline constexpr int selectAll = 101;
inline constexpr int unselectAll = 102;
inline constexpr int name = 301;
inline constexpr int pins = 302;
inline constexpr int technology = 303;
inline constexpr int pinFilter = 304;
inline constexpr int list = 401;
inline constexpr int libraries = 402;
inline constexpr int status = 601;
inline constexpr int technologyFilter = 801;
} // namespace fpbid

class mgrFPBrowser : public dlgMgr {
public:
    explicit mgrFPBrowser(pfpliblist& libraries);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    std::string chosenName;
    std::string pattern = "*";
    std::string pinFilterText = "ALL";
    // The names 401 shows, in order.
    std::vector<std::string> shown() const;

private:
    void applyFilter();
    void refresh();
    bool readFilters();
    pfpliblist* libraries_;
    const std::vector<footprintRow>* rows_ = nullptr;
    std::vector<bool> visible_;
};

} // namespace capture

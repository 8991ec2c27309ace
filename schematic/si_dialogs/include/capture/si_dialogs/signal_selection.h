#pragma once
// The choice of what an external extraction extracts: signals of the routed layout file by name
// (`mgrSelSigs`), or device pins part by part (`mgrSelSigPin` with `mgrSelPkgPin`); and the list
// of a native extraction's signals (`mgrViewList`). Each edits a copy that OK hands back.

#include "capture/dialogs/dialog.h"
#include "capture/signal_integrity/layout_readers.h"

#include <string>
#include <vector>

namespace capture {

class mgrSelSigs : public dlgMgr {
public:
    mgrSelSigs(std::vector<std::string> layoutNames, std::vector<std::string> selected);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    const std::vector<std::string>& result() const { return selected_; }

private:
    std::vector<std::string> names_, selected_;
};

class mgrSelPkgPin : public dlgMgr {
public:
    explicit mgrSelPkgPin(std::vector<std::string> pins) : pins_(std::move(pins)) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    // The pin names chosen, separated by blanks.
    const std::string& result() const { return result_; }

private:
    std::vector<std::string> pins_;
    std::string result_;
};

class mgrSelSigPin : public dlgMgr {
public:
    mgrSelSigPin(std::vector<si::layoutPart> parts, std::vector<std::string> selected);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    const std::vector<std::string>& result() const { return selected_; }

private:
    const si::layoutPart* chosenPart() const;
    void refill();
    std::vector<si::layoutPart> parts_;
    std::vector<std::string> selected_;
};

class mgrViewList : public dlgMgr {
public:
    mgrViewList(std::vector<std::string> rows, std::string label, std::string caption)
        : rows_(std::move(rows)), label_(std::move(label)), caption_(std::move(caption)) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;

private:
    std::vector<std::string> rows_;
    std::string label_, caption_;
};

// The pin names of a part: "<refdes>:<n>" for n from 1 to its pin count.
std::vector<std::string> pinNamesOf(const si::layoutPart& part);

} // namespace capture

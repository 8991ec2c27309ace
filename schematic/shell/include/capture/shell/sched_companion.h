#pragma once
// The application's side of the companion requests: what a request may ask of the open
// schematics (open a schematic, find and select parts by attribute, mirror the layout
// program's selection) and the cross-probe of parts to the layout program. Without windows the
// selection is kept here, per schematic, for whoever reads it (the headless run prints it; the
// windows show theirs).

#include "capture/companion/dispatcher.h"

#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class schitem;

class schedCompanion : public companion::companionTarget {
public:
    explicit schedCompanion(CVschedApp& app) : app_(app) {}

    // The parts of the open schematic `path` (every page) whose attribute `name` has `value`
    // (ignoring case; names and values as the Find request gives them).
    std::vector<schitem*> partsWith(const std::string& path, const std::string& name,
                                    const std::string& value);
    // The parts of every open schematic whose cross-probe text is "COMPONENT <reference>".
    std::vector<schitem*> partsOfReference(const std::string& reference);

    // The selection a request made: "<schematic path>: <reference>" per part, in order.
    const std::vector<std::string>& selection() const { return selection_; }
    // The last message a request gave (showError).
    const std::string& lastMessage() const { return lastMessage_; }

    int openDocument(const std::string& path) override;
    int findByAttribute(const std::string& path, const std::string& condition, const std::string&,
                        const std::string&, const std::string&) override;
    int clearSelectionsIn(const std::string& path) override;
    // The "BackAnnotate" request: the change file applied to the open schematic through the
    // format's translator, as the Back Annotate command does (saved first when it holds
    // changes); 2636 when the schematic is not open.
    int backAnnotateFromFile(const std::string& path, const std::string& format,
                             const std::string& changeFile) override;
    int selectByNames(const std::string& design, const std::vector<std::string>& names, int& found) override;
    void showError(int code, const std::string& extra) override;

private:
    void select(const std::string& path, const std::vector<schitem*>& parts);

    CVschedApp& app_;
    std::vector<std::string> selection_;
    std::string lastMessage_;
};

// Names the parts of `references` (package references, "R1") to the layout program; answers
// how many were named and leaves in `error` why the layout program did not take them.
int crossProbeReferences(schedCompanion& target, const std::string& designPath,
                         const std::vector<std::string>& references, std::string& error);

} // namespace capture

#pragma once
// A set of ECOs with the file they came from, sorted into the lists the backward translator and
// the results report work with; and its preparation (dependents switched off, merging,
// reordering).
#include "capture/eco/eco_obj.h"

#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace capture {

class frsimECO {
public:
    using ownedList = std::list<std::unique_ptr<ecoObj>>;

    frsimECO() = default;
    virtual ~frsimECO();
    frsimECO(const frsimECO&) = delete;
    frsimECO& operator=(const frsimECO&) = delete;

    // 805 when the file cannot be opened.
    int openFile(const std::string& path, const char* mode);
    // A file opened by someone else; the set never deletes it.
    void shareFile(zfile* file);
    int closeFile();
    zfile* file() const { return file_; }

    ownedList& ecoList() { return ecoList_; }
    const ownedList& ecoList() const { return ecoList_; }
    const ownedList& discardedList() const { return discardedList_; }
    std::vector<ecoObj*>& manualList() { return manualList_; }
    std::vector<ecoObj*>& automaticList() { return automaticList_; }
    std::vector<ecoObj*>& invalidList() { return invalidList_; }
    const std::vector<ecoObj*>& manualList() const { return manualList_; }
    const std::vector<ecoObj*>& automaticList() const { return automaticList_; }
    const std::vector<ecoObj*>& invalidList() const { return invalidList_; }

    // ECOs that are neither group headers nor synchronized markers.
    int countChanges() const;

    int prepare();
    void deactivateDependents();
    int mergeAll();
    void reorder();

    void discardUpTo(uint32_t timeStamp);
    void discardItems(const std::vector<ecoObj*>& items);
    void copyFrom(const frsimECO& other);

    // Takes an ECO out of ecoList (and the lists that point into it) and deletes it; returns
    // the position after it.
    ownedList::iterator removeEco(ownedList::iterator it);

    // Results report (appended): 0, 1 (no path, no file, an ECO without description, no local
    // time) or a file error.
    int writeReport(const std::string& path, int headerTextId, int incorporatedTextId, int noteTextId,
                    std::time_t when) const;
    static int writeWrapped(zfile* file, const char* text, int level);

protected:
    zfile* file_ = nullptr;
    bool sharedFile_ = false;
    ownedList ecoList_;
    ownedList discardedList_;
    std::vector<ecoObj*> manualList_;
    std::vector<ecoObj*> automaticList_;
    std::vector<ecoObj*> invalidList_;

private:
    std::unique_ptr<ecoObj> detach(ecoObj* e);
    void moveToDiscarded(ecoObj* e);
};

// Report texts.
namespace ecotext {
inline constexpr int synchronized = 31252, backwardHeader = 31253, backwardIncorporated = 31254,
                     backwardNote = 31255, forwardHeader = 31264, forwardIncorporated = 31265,
                     forwardNote = 31266, lineIn = 31301;
}

} // namespace capture

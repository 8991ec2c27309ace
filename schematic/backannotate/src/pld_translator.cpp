// The PLD connection file: the parts a logic synthesis chose and the nets between their pins,
// built into new pages of the schematic. Sections (keywords ignoring case):
//
//   *HEADER*            name value lines; CreatedBy and Database name the run
//   *END HEADER*
//   *PARTS*             reference symbol [package [;]] then, without the ';', attribute lines
//   U1 PAL16L8 DIP20 ;    "name value [;]" up to a line beginning with ';'
//   *END PARTS*
//   *CONNECTIONS*       net ref:pin ref:pin ... ;   (an entry goes on over further lines)
//   *END CONNECTIONS*
//
// The signature file beside the schematic (".cnl") names the nets that leave the block: after
// "@signatures", "NET**" keeps the name, "NET* EXTERNAL" maps it. Such nets get global ports,
// the others off-page ports under their own name.
//
// The run is all or nothing: the new pages are built first; only when every line applied are
// they written and the pages of an earlier run of the same synthesis deleted. Any problem
// deletes the new pages and leaves the schematic as it was.

#include "capture/backannotate/outside_translators.h"
#include "translator_text.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/liblist.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/simulation/analysis_set.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <strings.h>

namespace capture {
namespace {

using namespace ecotext;

// The line-end characters count as separators, so the last word of a line does not carry a CR or
// LF into a name or a comparison.
constexpr const char* kWordSeparators = " \t\r\n";

// translate() registers these texts before the run reports anything. The %s places are filled in
// order by filled(), the %d place by filledNumber().
const resString pldStrings[] = {
    {pldmsg::starting, "Starting back annotation..."},
    {pldmsg::ended, "Back annotation ended."},
    {pldmsg::deletingPage, "Deleting page %d"},
    {pldmsg::adding, "Adding %s as %s"},
    {pldmsg::noSignatureFile, "Unable to open .cnl file"},
    {pldmsg::partNotFound, "Part not found"},
};

// A prefix test that ignores case: text after the keyword is accepted, but a blank before it makes
// the test fail, since the line is not trimmed here.
bool beginsWith(const std::string& line, const char* keyword) {
    return strncasecmp(line.c_str(), keyword, std::strlen(keyword)) == 0;
}

// A progress record of the run (no error).
void note(schematic& target, int code, const std::string& text) {
    logErrHandler::reportText(code, text, nullptr, -1, 0, 0, target.getMessageLog(), true);
}

// Links a name in the connection file to the part built for it. If the file says U1 and the
// schematic assigned U7, the entry "U1:3" is found by fileRef U1 and the port goes to pin 3 of U7
// on onPage. The page pointer is borrowed.
struct placedPart {
    std::string fileRef;   // as the connection file names it
    std::string schemaRef; // the designator the schematic gave it
    page* onPage = nullptr;
};

// One object serves one run. The header must be read first, because its lines become the
// attributes of each new page; parts come before connections, because pins are looked up in
// parts_. The run leaves through undo() or keep(), and both rely on the new pages forming one
// block at the end of the schematic.
class pldReader {
public:
    // The counters and the next item id are copied here, before any part takes a designator or an
    // id, so that undo() can put the starting values back.
    pldReader(schematic& target, zfile& file)
        : target_(target), file_(file), root_(*target.root()), counters_(target.counters),
          nextItemId_(target.nextItemId) {}

    int run() {
        note(target_, pldmsg::starting, resText(pldmsg::starting));
        // firstNewPage_ is still 0 here, so undo() deletes no page.
        if (!openSignatures())
            return undo(ecomsg::annotationError);
        int result = readHeader();
        // Taken before any section inserts a page: with 5 pages the new ones begin at 6. After a
        // failed header the value lies past the last page, so undo() again finds nothing to
        // delete.
        firstNewPage_ = target_.pageCount() + 1;
        std::string line;
        bool partsRead = false, connectionsRead = false;
        // Lines outside the two sections are passed over. A section that returns a problem ends
        // the loop; a repeated *PARTS* section starts another page and adds to the same parts_.
        while (result == 0 && readWholeLine(target_, file_, line, result)) {
            if (strcasecmp(trimmed(line).c_str(), "*PARTS*") == 0)
                result = readParts(), partsRead = true;
            else if (beginsWith(line, "*CONNECTIONS*"))
                result = readConnections(), connectionsRead = true;
        }
        // A file cut before its sections would replace the earlier run's pages by nothing.
        if (result == 0 && (!partsRead || !connectionsRead)) {
            error(!partsRead ? "Missing *PARTS* section" : "Missing *CONNECTIONS* section");
            result = ecomsg::annotationError;
        }
        // The individual problems are already reported by now; the caller gets ecomsg::notDone
        // from undo() whichever code is passed.
        if (result != 0)
            return undo(result);
        return keep();
    }

private:
    static std::string trimmed(std::string text) {
        // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased. The next statement then caps its own npos at the size, 0, and
        // erases nothing.
        text.erase(text.find_last_not_of(" \t\r\n") + 1);
        text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
        return text;
    }

    void error(const std::string& extra) { reportEco(target_, ecomsg::annotationError, extra); }

    bool openSignatures() {
        // The path comes from the root schematic, with only the extension exchanged: "top.x" leads
        // to "top.cnl" in the same directory.
        std::filesystem::path companion(root_.filePath);
        companion.replace_extension(".cnl");
        signatures_ = std::make_unique<zfile>(companion.string(), "rt");
        if (signatures_->getState() == static_cast<int>(zfileState::open))
            return true;
        reportEco(target_, pldmsg::noSignatureFile, "");
        return false;
    }

    // ---- the header: the run's name, and the pages an earlier run of it built ----

    int readHeader() {
        std::string line;
        int result = 0;
        bool found = false;
        // *END HEADER* ends the search as well, so a file with only that line is reported as
        // lacking its CreatedBy line, not its header.
        while (!found && readWholeLine(target_, file_, line, result))
            found = beginsWith(line, "*HEADER*") || beginsWith(line, "*END HEADER*");
        if (!found) {
            error("Missing *HEADER* section");
            return ecomsg::annotationError;
        }
        bool ended = beginsWith(line, "*END HEADER*");
        while (!ended && readWholeLine(target_, file_, line, result)) {
            if ((ended = beginsWith(line, "*END HEADER*")))
                break;
            const std::string text = trimmed(line);
            // Only the first blank or tab divides the line, so a value may contain blanks:
            // "Database my design" gives the name "Database" and the value "my design". A name
            // standing alone gets an empty value.
            const size_t end = text.find_first_of(" \t");
            const std::string name = text.substr(0, end);
            const std::string value = end == std::string::npos ? "" : trimmed(text.substr(end));
            header_.push_back({name, value});
        }
        // A read error goes first; otherwise a file that broke off in reading would be reported as
        // one without *END HEADER*.
        if (result)
            return result;
        if (!ended) {
            error("Missing *END HEADER*");
            return ecomsg::annotationError;
        }
        // These two values identify the run. Without them neither the title of the new pages nor
        // the search for the earlier run's pages would be possible.
        const std::string* createdBy = headerValue("CreatedBy");
        const std::string* database = headerValue("Database");
        if (!createdBy || !database) {
            error(!createdBy ? "Missing CreatedBy line" : "Missing Database line");
            return ecomsg::annotationError;
        }
        marker_ = "Back annotated from " + *createdBy + " : " + *database;
        return findEarlierPages(*createdBy, *database);
    }

    // The first line of that name wins. The pointer leads into header_ and stays valid because
    // nothing is added after the header is read.
    const std::string* headerValue(const char* name) const {
        for (const auto& [n, v] : header_)
            if (strcasecmp(n.c_str(), name) == 0)
                return &v;
        return nullptr;
    }

    // The pages that carry the run's CreatedBy and Database: deleted once the new ones stand.
    int findEarlierPages(const std::string& createdBy, const std::string& database) {
        // This must run before newPage() is first called, since the new pages carry the same two
        // attributes and would be taken for earlier ones. The numbers are gathered in ascending
        // order, which keep() relies on.
        for (int n = 1; n <= target_.pageCount(); ++n) {
            page* pg = nullptr;
            // A page that cannot be read stops the run, as it might belong to the earlier run and
            // would then stay beside its replacement. A null page with code 0 still returns a
            // nonzero code.
            if (const int rc = target_.loadPageChecked(n, &pg, 0); !pageerr::readPageUsable(rc) || !pg) {
                reportEco(target_, pldmsg::cannotDeletePage, std::to_string(n));
                return rc ? rc : pldmsg::cannotDeletePage;
            }
            if (pg->findAttribute("CreatedBy", createdBy.c_str()) &&
                pg->findAttribute("Database", database.c_str()))
                earlierPages_.push_back(n);
        }
        return 0;
    }

    // ---- the parts ----

    page* newPage() {
        // Appending at the end keeps the numbers in earlierPages_ valid and the new pages in one
        // block from firstNewPage_ on.
        page* pg = target_.insertPage(target_.pageCount() + 1, marker_.c_str());
        if (!pg) {
            reportEco(target_, pldmsg::cannotMakePage, "");
            return nullptr;
        }
        // All header lines go onto the page; CreatedBy and Database among them let the next run of
        // the same synthesis find it.
        for (const auto& [name, value] : header_)
            pg->setNamedAttribute(name.c_str(), value.c_str());
        pg->stateFlags |= pageflag::modified;
        // Placement starts over at the configured corner for each page.
        position_ = {cfg::AUTOPLACEX.value, cfg::AUTOPLACEY.value};
        return pg;
    }

    int readParts() {
        // A second *PARTS* section uses the libraries already gathered.
        if (!packagesGathered_) {
            target_.gatherPackageLibraries(packages_);
            packagesGathered_ = true;
        }
        page_ = newPage();
        if (!page_)
            return pldmsg::cannotMakePage;
        int result = 0;
        std::string line;
        while (readWholeLine(target_, file_, line, result)) {
            if (beginsWith(line, "*END PARTS*"))
                return result;
            if (trimmed(line).empty() || trimmed(line)[0] == '*')
                continue;
            // "U1 PAL16L8 DIP20 ;" has ';' as words[3] and "U1 PAL16L8 ;" has it as words[2]: no
            // attributes follow either. "U1 PAL16L8 DIP20" has neither, so the next lines are read
            // as attributes of U1.
            const auto words = splitWords(line.c_str(), kWordSeparators);
            // A ';' in the fourth word ends the part; one standing for the package does too.
            const bool attributesFollow = !(words.size() > 3 && words[3].find(';') != std::string::npos) &&
                                          !(words.size() > 2 && words[2].starts_with(";"));
            // Reading goes on after a bad line so that one run can report several problems; the
            // code kept in result still makes the run fail at the end.
            if (words.size() < 2) {
                error("a part line needs a reference and a symbol: " + trimmed(line));
                result = ecomsg::annotationError;
                continue;
            }
            const int placed = addPart(words, attributesFollow, line);
            // kStop gives up the section at once. Other codes let the next part be tried, and a
            // part that succeeds later does not clear an earlier code.
            if (placed == kStop)
                return result ? result : ecomsg::annotationError;
            result = placed ? placed : result;
        }
        error("Missing *END PARTS*");
        return ecomsg::annotationError;
    }

    // Returned by addPart() in place of a message code when going on with further parts is
    // pointless.
    static constexpr int kStop = -1;

    int addPart(const std::vector<std::string>& words, bool attributesFollow, const std::string& line) {
        symdef* symbol = target_.findSymbol(words[1].c_str());
        if (!symbol) {
            reportEco(target_, pldmsg::partNotFound, words[1]);
            if (attributesFollow)
                skipAttributes();
            return kStop;
        }
        // The item belongs to this pointer until the page takes it, so each early return below
        // frees it. p is only a view of the same object.
        std::unique_ptr<schitem> item(target_.itemForSymbol(words[1].c_str(), symbol));
        auto* p = dynamic_cast<part*>(item.get());
        if (!p) {
            reportEco(target_, pldmsg::partNotFound, words[1]);
            return kStop;
        }
        if (words.size() > 2 && !words[2].starts_with(";"))
            p->bindPackage(&packages_, words[2].c_str());
        // Numbering the item draws on the schematic's own counters, so the designator can differ
        // from words[0]. An empty one, or one still containing '?', counts as not assigned.
        p->setId(target_.newItemId(), &target_.counters);
        const char* refdes = p->attrs ? p->attrs->valueOfKind(akREFDES) : nullptr;
        if (!refdes || !*refdes || std::strchr(refdes, '?')) {
            error("Could not assign refdes " + words[0]);
            return kStop;
        }
        // Copied because the attribute lines read further down may replace the text that refdes
        // points to.
        const std::string schemaRef = refdes;
        note(target_, pldmsg::adding, filled(pldmsg::adding, {&words[1], &schemaRef}));
        int result = page_->placePart(p, position_, cfg::AUTOPLACEX.value, cfg::AUTOPLACEY.value);
        // A full page is answered once with a fresh one. If the part does not fit there either,
        // the second pageFull is reported like any other placement error, so this cannot go round
        // endlessly.
        if (result == pageerr::pageFull) {
            page_ = newPage();
            if (!page_)
                return kStop;
            result = page_->placePart(p, position_, cfg::AUTOPLACEX.value, cfg::AUTOPLACEY.value);
        }
        if (result != 0) {
            reportEco(target_, result, line);
            return result;
        }
        item.release(); // the page holds it
        // The attributes come after placing, when page_ is settled as the page that holds the
        // part; assignAttributes() is given that page.
        if (attributesFollow)
            result = readAttributes(*p);
        // Checked after the attribute lines, so that a MODEL given by the file or already on the
        // part is kept.
        if (!p->attrs->findByName("MODEL"))
            p->assignAttributes(nullptr, new attribute(akMODEL, "*IGNORE*", 13), page_, &target_);
        // A part whose attributes failed is not entered in parts_, so connections naming it are
        // reported as "Referenced part not found" too, unless an earlier part has the same
        // reference.
        if (result != 0) {
            reportEco(target_, result, line);
        } else {
            // An attribute line may have changed the designator (a GATE or PKGREF of its own).
            const char* now = p->attrs->valueOfKind(akREFDES);
            parts_.push_back({words[0], now ? now : schemaRef, page_});
        }
        return result;
    }

    void skipAttributes() {
        std::string line;
        int ignored = 0;
        while (readWholeLine(target_, file_, line, ignored))
            if (trimmed(line).starts_with(";") || beginsWith(line, "*END PARTS*"))
                return;
    }

    // The list ends at a line beginning with ';' or after an attribute line whose third word
    // begins with one: "SPEED 15 ;" sets SPEED and is the last line read.
    int readAttributes(part& p) {
        std::string line;
        int result = 0;
        while (readWholeLine(target_, file_, line, result)) {
            const std::string text = trimmed(line);
            if (text.starts_with(";"))
                return result;
            // Without this stop, a list lacking its ';' would go on into the connections and take
            // them for attributes.
            if (beginsWith(text, "*END PARTS*")) {
                error("the attributes of " + std::string(p.attrs->valueOfKind(akREFDES)) +
                      " are not ended by ';'");
                return ecomsg::annotationError;
            }
            const auto words = splitWords(text.c_str(), kWordSeparators);
            if (words.size() < 2) {
                error("a part line needs a reference and a symbol: " + trimmed(line));
                return ecomsg::annotationError;
            }
            std::string value = words[1];
            // The placeholder must be the whole value, in capitals and with its parentheses; it is
            // replaced by the net name from the design's set-up.
            if (value == "(POWER)")
                value = powerNets().first;
            else if (value == "(GROUND)")
                value = powerNets().second;
            attribute* a = nullptr;
            // The attribute found may be an inherited one, so a copy is changed and the original
            // left alone. Clearing afInherited makes the new value the part's own.
            if (attribute* own = p.attrs->findByName(words[0].c_str())) {
                a = own->cloneAttribute();
                a->flags &= ~afInherited;
                a->setValue(value.c_str());
            } else {
                a = new attribute(words[0].c_str(), value.c_str());
            }
            p.assignAttributes(nullptr, a, page_, &target_);
            if (words.size() > 2 && words[2].starts_with(";"))
                return result;
        }
        // At the end of the file this returns 0 unless reading failed; readParts() then gets no
        // further line and reports the missing *END PARTS*.
        return result;
    }

    // The power and ground nets of the design's PLD implementation set-up.
    const std::pair<std::string, std::string>& powerNets() {
        // Looked up on first use and then kept, since both attribute values and net names ask for
        // it. Without design data the names are those of a default analysisSet.
        if (!power_) {
            analysisSet analysis;
            if (const designDocumentData* data = designDataIf(root_)) {
                // Messages from parsing the set-up go into this local log and vanish with it, so
                // they do not mix with the messages of the run.
                messageLog ignored;
                analysis.readLines(data->analysis.lines(), &ignored);
            }
            power_ = {analysis.impl.text[1], analysis.impl.text[2]};
        }
        return *power_;
    }

    // ---- the connections ----

    // The name a net leaves the block under, or nullopt for a net of its own.
    std::optional<std::string> externalName(const std::string& net) {
        // Both placeholders yield a name, so these nets get global ports without being listed in
        // the signature file.
        if (net == "(POWER)")
            return powerNets().first;
        if (net == "(GROUND)")
            return powerNets().second;
        // Each net scans the file from its start, because the previous call stopped at its own
        // match or at the end.
        if (signatures_->seek(0, SEEK_SET) != 0)
            return std::nullopt;
        char buffer[1024];
        bool inSignatures = false;
        while (signatures_->getLine(buffer, sizeof buffer)) {
            const auto words = splitWords(buffer, " \t,");
            if (words.empty())
                continue;
            if (!inSignatures) {
                inSignatures = strcasecmp(words[0].c_str(), "@signatures") == 0;
                continue;
            }
            const std::string& first = words[0];
            // Tested before the single '*', which "CLK**" would also satisfy. "CLK**" matches the
            // net clk and returns it in the connection file's spelling; "DATA* BUS_D" matches DATA
            // and returns BUS_D. The first matching line decides.
            if (first.size() > 2 && first.ends_with("**")) {
                if (strcasecmp(first.substr(0, first.size() - 2).c_str(), net.c_str()) == 0)
                    return net;
            } else if (first.size() > 1 && first.ends_with("*") && words.size() > 1) {
                if (strcasecmp(first.substr(0, first.size() - 1).c_str(), net.c_str()) == 0)
                    return words[1];
            }
        }
        return std::nullopt;
    }

    int readConnections() {
        // Both symbols are required before the first entry is read, even if the file turns out to
        // need only one of them.
        symdef* global = target_.findSymbol(cfg::AutoPortGlobal.c_str());
        symdef* local = target_.findSymbol(cfg::AutoPortLocal.c_str());
        if (!global || !local) {
            error(std::string("Missing port symbol ") +
                  (global ? cfg::AutoPortLocal.c_str() : cfg::AutoPortGlobal.c_str()));
            return ecomsg::annotationError;
        }
        int result = 0;
        std::string line;
        // Kept outside the line loop, together with the port symbol and name, so that an entry can
        // continue over several lines.
        bool inEntry = false;
        symdef* portSymbol = nullptr;
        std::string portName;
        while (readWholeLine(target_, file_, line, result)) {
            if (beginsWith(line, "*END CONNECTIONS*")) {
                if (inEntry) {
                    error("the entry of net " + portName + " is not ended by ';'");
                    result = ecomsg::annotationError;
                }
                return result;
            }
            if (trimmed(line).starts_with("*"))
                continue;
            for (const std::string& word : splitWords(line.c_str(), kWordSeparators)) {
                // Whatever follows the ';' on the same line is ignored; the next entry begins on a
                // new line.
                if (word.starts_with(";")) {
                    inEntry = false;
                    break;
                }
                if (word.starts_with("*"))
                    continue;
                if (!inEntry) {
                    inEntry = true;
                    // The entry is still worked through after this error, so its pins are checked
                    // as well; the code in result undoes the run later.
                    if (word.size() > kLongestName) {
                        error("Invalid external net name " + word.substr(0, 60));
                        result = ecomsg::annotationError;
                    }
                    // Decided once for each entry, from its first word. All pins up to the ';'
                    // then get the same kind of port under the same name.
                    const auto external = externalName(word);
                    portSymbol = external ? global : local;
                    portName = external ? *external : word;
                    continue;
                }
                // A failing pin does not end the entry, and a later good pin does not clear the
                // code.
                if (const int rc = attachPort(word, *portSymbol, portName))
                    result = rc;
            }
        }
        // The file ended without *END CONNECTIONS*. An open entry gives the more exact message; if
        // a problem is already recorded, no second one is added.
        if (inEntry) {
            error("the file ends in the entry of net " + portName);
            result = ecomsg::annotationError;
        } else if (!result) {
            error("Missing *END CONNECTIONS*");
            result = ecomsg::annotationError;
        }
        return result;
    }

    int attachPort(const std::string& pinRef, symdef& symbol, const std::string& portName) {
        // The first colon divides the word, so "U1:A:2" means pin "A:2" of U1.
        const size_t colon = pinRef.find(':');
        if (colon == std::string::npos) {
            error("Missing ':' in " + pinRef);
            return ecomsg::annotationError;
        }
        if (colon + 1 == pinRef.size()) {
            error("Missing pinname in " + pinRef);
            return ecomsg::annotationError;
        }
        const std::string ref = pinRef.substr(0, colon), pin = pinRef.substr(colon + 1);
        const placedPart* found = nullptr;
        // The loop runs to the end on purpose of its result: if the file names a reference twice,
        // the part placed last is taken.
        for (const placedPart& p : parts_)
            if (strcasecmp(p.fileRef.c_str(), ref.c_str()) == 0)
                found = &p;
        if (!found) {
            error("Referenced part not found: " + ref);
            return ecomsg::annotationError;
        }
        // Each pin gets a port of its own and no wire is drawn: "CLK U1:1 U2:3 ;" places two ports
        // named CLK, and the shared name joins the pins, even across pages.
        std::unique_ptr<schitem> port(target_.itemForSymbol(symbol.name(), &symbol));
        if (!port)
            return ecomsg::annotationError;
        port->id = target_.newItemId();
        // The page is searched by the schematic's designator, not the file's. On failure the port
        // is still owned here and is freed on return.
        if (const int rc = found->onPage->placeAtPin(port.get(), portName.c_str(), found->schemaRef.c_str(),
                                                     pin.c_str())) {
            reportEco(target_, rc, pinRef);
            return ecomsg::annotationError;
        }
        port.release(); // the page holds it
        return 0;
    }

    // ---- the end of the run ----

    int undo(int result) {
        (void)result;
        // Deleting from the end needs no renumbering: with firstNewPage_ 6 and 8 pages, 8, 7 and 6
        // go and page 5 stays. The test for 0 covers a run that ended before the header was read.
        while (firstNewPage_ > 0 && target_.pageCount() >= firstNewPage_)
            target_.deletePage(target_.pageCount());
        // The designators and ids the deleted items took are free again.
        target_.counters = counters_;
        target_.nextItemId = nextItemId_;
        reportEco(target_, ecomsg::notDone, "");
        return ecomsg::notDone;
    }

    int keep() {
        int result = 0;
        // All new pages are written before any earlier page is deleted, so a failed write can
        // still be taken back. The loop goes on after a failure and reports each page concerned.
        for (int n = firstNewPage_; n <= target_.pageCount(); ++n) {
            page* pg = nullptr;
            int rc = target_.loadPageChecked(n, &pg, 0);
            // A nonzero code can still mean a usable page; it is then replaced by the result of
            // the write.
            if (pageerr::readPageUsable(rc) && pg)
                rc = pg->write(nullptr, nullptr);
            if (rc) {
                reportEco(target_, rc, "page " + std::to_string(n));
                result = rc;
            }
            target_.unloadPage(n);
        }
        // A new page that could not be written takes the whole run back: the earlier run's
        // pages stay, and no page of this run is left half made.
        if (result != 0)
            return undo(result);
        // The earlier run's pages go last to first, so that the numbers found stay right.
        for (auto n = earlierPages_.rbegin(); n != earlierPages_.rend(); ++n) {
            // If pages 2 and 4 are to go, 4 is deleted first and 2 keeps its number; the other way
            // round, the old page 4 would have become 3.
            note(target_, pldmsg::deletingPage, filledNumber(pldmsg::deletingPage, *n));
            // From here on there is no way back to undo(): a page that cannot be deleted is
            // reported and its code returned, while the new pages stay and the remaining deletions
            // are still tried.
            if (const int rc = target_.deletePage(*n)) {
                reportEco(target_, pldmsg::cannotDeletePage, std::to_string(*n));
                result = rc;
            }
        }
        note(target_, pldmsg::ended, resText(pldmsg::ended));
        target_.markModified(1);
        return result;
    }

    // Replaces the first "%d" only: "Deleting page %d" with 4 gives "Deleting page 4". A text
    // without the mark is returned unchanged.
    static std::string filledNumber(int message, int number) {
        std::string text = resText(message);
        if (const size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(number));
        return text;
    }

    // A net name of 255 characters is accepted, one of 256 is reported.
    static constexpr size_t kLongestName = 255;

    schematic& target_;
    zfile& file_;
    // Supplies the path for the signature file and the design data for the power nets; pages and
    // parts go into target_.
    schematic& root_;
    const nameCounters counters_;
    const uint32_t nextItemId_;
    // Stays open for the whole run, since externalName() reads it again for each net.
    std::unique_ptr<zfile> signatures_;
    std::vector<std::pair<std::string, std::string>> header_;
    std::string marker_;
    std::vector<int> earlierPages_;
    // 0 means that no new page can exist yet.
    int firstNewPage_ = 0;
    genericLibList packages_; // the schematic's, not closed by the reader
    bool packagesGathered_ = false;
    // The page now being filled, owned by the schematic. It changes when a page is full or another
    // *PARTS* section begins.
    page* page_ = nullptr;
    zpoint position_{};
    // The entries point to pages, so the new pages must stay loaded until the connections are
    // done; keep() unloads them only after that.
    std::vector<placedPart> parts_;
    std::optional<std::pair<std::string, std::string>> power_;
};

} // namespace

int DideEcoTranslator::translate(int* /*regenerateNetlist*/) {
    addResStrings(pldStrings);
    // Without a change file nothing is touched and no message is written.
    if (!changeFile_)
        return ecomsg::notDone;
    return pldReader(target_, *changeFile_).run();
}

} // namespace capture

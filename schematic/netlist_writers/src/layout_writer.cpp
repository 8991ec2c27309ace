#include "capture/netlist_writers/layout_writer.h"

#include "capture/cfg_keys.h"
#include "capture/name_stepping.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/name_rules.h"
#include "capture/netlist/net_naming.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist/text_key_map.h"
#include "capture/netlist_writers/writer_messages.h"
#include "capture/pkgdef.h"
#include "capture/translator_def.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <unordered_set>

namespace capture {

namespace {

constexpr size_t kLayoutNameBuffer = 1024; // names are cut to 1023 characters

std::string lowerCaseText(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Appends the text in lower case.
void appendLowerCase(std::string& key, const std::string& text) {
    for (char c : text)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The key of two texts in lower case, "<a><separator><b>", made in `key` (one buffer serves a
// run, so that a key costs no allocation).
std::string_view pairKey(std::string& key, char lead, const std::string& a, const std::string& b) {
    key.clear();
    if (lead)
        key += lead;
    appendLowerCase(key, a);
    key += '\n';
    appendLowerCase(key, b);
    return key;
}

std::string mapFileName(const translatorDef& def, int index, const char* extension) {
    if (const char* given = def.mapFile(index))
        return given;
    return lowerCaseText(def.name.value_or("")) + extension;
}

std::string designFolder(const std::string& designPath) {
    if (designPath.empty())
        return {};
    return std::filesystem::path(designPath).parent_path().string();
}

void setPartAttribute(flatPart& part, const char* name, const std::string& value) {
    if (part.setAttribute(name, value) != 0)
        part.attrs.emplace_back(name, value);
}

// Shows the percentage when it has grown by more than `step` since it was last shown; true on
// Cancel.
bool showLayoutProgress(netlistProgress* progress, double percent, double& shown, double step) {
    if (!progress || percent - shown <= step)
        return false;
    shown = percent;
    return progress->setPercent(static_cast<int>(std::lround(percent)));
}

// Whether the file holds exactly the text.
bool fileHolds(const std::filesystem::path& file, const std::string& text) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    std::string content;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        content.append(buffer, n);
    std::fclose(f);
    return content == text;
}

// The entry of the key in a sorted tree, made from the arguments when there is none. Parts and
// nets mostly come in the tree's order (a design annotated page by page), so a key that sorts
// after the last entry, or equals it (the next gate of a package), costs one or two comparisons
// instead of a search from the root: building the tree stays linear in the usual case.
template <class Tree, class... Args>
std::pair<typename Tree::iterator, bool> emplaceInOrder(Tree& tree, const std::string& key, Args&&... args) {
    if (!tree.empty()) {
        const auto last = std::prev(tree.end());
        if (tree.key_comp()(last->first, key))
            return {tree.try_emplace(tree.end(), key, std::forward<Args>(args)...), true};
        if (!tree.key_comp()(key, last->first))
            return {last, false};
    }
    return tree.try_emplace(key, std::forward<Args>(args)...);
}

} // namespace

bool layoutNameOrder::operator()(const std::string& a, const std::string& b) const {
    if (int c = naturalCompare(a.c_str(), b.c_str()))
        return c < 0;
    if (int c = strcasecmp(a.c_str(), b.c_str()))
        return c < 0;
    return a < b;
}

void replaceCleanStatus(int& status, int result) {
    if (result != 0 && (status == 0 || status == nlcode::warnings))
        status = result;
}

std::filesystem::path companionFile(const std::string& designPath, const std::string& extension) {
    if (designPath.empty())
        return {}; // a design never saved has no companion file
    std::filesystem::path p(designPath);
    p.replace_extension(extension);
    return p;
}

pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist(const translatorDef& def, const std::string& designPath,
                                                       layoutWriterSettings settings)
    : settings_(std::move(settings)),
      componentMap_(mapFileName(def, 0, ".xmp"), designFolder(designPath)),
      partMap_(mapFileName(def, 2, ".xpk"), designFolder(designPath)),
      netMap_(mapFileName(def, 1, ".xnt"), designFolder(designPath)),
      designPath_(designPath),
      format_(def.name.value_or("")) {
    registerWriterStrings();
    output_ = settings_.outputPath.empty() ? companionFile(designPath, def.ext.value_or(""))
                                           : settings_.outputPath;
}

pcbPsectionNsectionNetlist::~pcbPsectionNsectionNetlist() = default;

int pcbPsectionNsectionNetlist::componentName(const std::string& name, const flatPart& part, std::string& out) {
    std::string mapped = componentMap_.valueOf(name);
    if (mapped.empty())
        mapped = name;
    return part.expandTemplate(mapped, out, kLayoutNameBuffer, &partMap_, nullptr);
}

int pcbPsectionNsectionNetlist::netName(const std::string& name, std::string& out) {
    if (sameName(name, "$D_NC")) {
        out = "zzzzzzzz";
        return 0;
    }
    std::string mapped = netMap_.valueOf(name);
    out = mapped.empty() ? name : mapped;
    if (out.size() >= kLayoutNameBuffer)
        out.resize(kLayoutNameBuffer - 1);
    const char* separator = cfg::PCBHierPathSep.c_str();
    if (name.find('.') != std::string::npos && separator && *separator)
        std::replace(out.begin(), out.end(), '.', separator[0]);
    return 0;
}

int pcbPsectionNsectionNetlist::partName(const std::string& name, std::string& out) {
    std::string mapped = partMap_.valueOf(name);
    out = mapped.empty() ? name : mapped;
    if (out.size() >= kLayoutNameBuffer)
        out.resize(kLayoutNameBuffer - 1);
    return 0;
}

int pcbPsectionNsectionNetlist::checkPins(flatPart& part, const std::string& pkgref, bool problem,
                                          packagePinNets& pinNets) {
    int status = 0;
    const std::string pkgtype = part.attribute("PKGTYPE").value_or("");
    for (pinGroup& group : part.groups) {
        for (memberPin& pin : group.members) {
            bool changed = false;
            std::string legal = legalName(pin.pinNumber, changed);
            if (changed)
                pin.pinNumber = legal;
            if (!problem) {
                if (pin.pinNumber == "*") {
                    writerError(writerMsg::missingPinNumbers, &part, {pkgref});
                    problem = true;
                    status = nlcode::ercError;
                } else if (!pin.pinNumber.empty() && pin.pinNumber[0] == ' ') {
                    writerError(writerMsg::blankPinNumbers, &part, {pkgref});
                    problem = true;
                    status = nlcode::ercError;
                } else if (pin.pinNumber.empty()) {
                    if (part.packageDef && !pkgtype.empty()) {
                        writerError(writerMsg::missingPinNumber, &part, {pin.name, pkgtype});
                    } else {
                        writerError(writerMsg::missingPkgtype, &part, {pkgref});
                        problem = true;
                    }
                    status = nlcode::ercError;
                }
            }
            if (!pin.ref || !pin.ref->net)
                continue;
            const flatNet* net = pin.ref->net;
            // Gates or shared pins numbered so that one pin of a package stands on two nets
            // would short those nets on the board: the netlist is refused.
            if (!pin.pinNumber.empty() && pin.pinNumber != "*") {
                auto [seen, first] = pinNets.tryEmplace(pairKey(keyBuffer_, 0, pkgref, pin.pinNumber), net);
                if (!first && *seen != net) {
                    writerError(writerMsg::pinOnTwoNets, &part,
                                {pin.pinNumber, pkgref, (*seen)->storedName(), net->storedName()});
                    status = nlcode::ercError;
                }
            }
            pin.ref->net->addPinEntry(pkgref, pin.pinNumber, &part);
        }
    }
    return status;
}

int pcbPsectionNsectionNetlist::collectParts(flatDesign& design, layoutPartTree& parts, int& status) {
    netlistProgress* progress = settings_.progress;
    if (progress && progress->setPrompt("Writing netlist:\nChecking names"))
        return nlcode::aborted;
    // Duplicates: one REFDES twice within one schematic instance (the instances of a block each
    // hold the block's designators), and one package reference and gate on two parts of the
    // design (which would put two parts on one device of the board). The keys and entries of
    // the checks live in an arena of the run, freed at once: allocated one by one they cost
    // more than the rest of the parts section.
    const size_t count = design.parts.size();
    // The first part of each lower-case path and REFDES, and of each package reference and gate;
    // a later part marks both (and the parts between were marked when they came).
    textKeyMap<flatPart*> byRefdes(2 * count);
    std::vector<flatPart*> duplicates;
    std::unordered_set<const flatPart*> isDuplicate;
    auto noteDuplicate = [&](flatPart* p) {
        if (isDuplicate.insert(p).second)
            duplicates.push_back(p);
    };
    packagePinNets pinNets(2 * count);
    double shown = 0;
    for (size_t index = 0; index < count; ++index) {
        if (showLayoutProgress(progress, static_cast<double>(index) * 100.0 / static_cast<double>(count), shown, 0.1))
            return nlcode::aborted;
        flatPart& part = *design.parts.parts[index];
        if (!(part.flags & partflag::packaged) || (part.flags & partflag::pld))
            continue;
        const std::string refdes = part.refdes();
        if (part.hasAttribute("SIMULATIONONLY")) {
            writerWarning(writerMsg::simulationOnly, &part, {refdes});
            continue;
        }
        std::string pkgref = part.attribute("PKGREF").value_or(refdes);
        const std::optional<std::string> gate = part.attribute("GATE");
        for (const bool byPackage : {false, true}) {
            auto [first, added] =
                byRefdes.tryEmplace(byPackage ? pairKey(keyBuffer_, '\t', pkgref, gate.value_or(""))
                                              : pairKey(keyBuffer_, 0, part.path, refdes),
                                    &part);
            if (!added) {
                noteDuplicate(*first);
                noteDuplicate(&part);
            }
        }

        const std::optional<std::string> component = part.attribute("COMPONENT");
        const std::optional<std::string> partText = part.attribute("PART");
        if (!component && !partText) {
            writerError(writerMsg::noPartAttribute, &part, {refdes});
            status = nlcode::ercError;
            continue;
        }
        if (int rejected = checkRefdes(pkgref)) {
            bool changed = false;
            std::string legal = legalName(pkgref, changed);
            if (changed) {
                pkgref = legal;
                setPartAttribute(part, "PKGREF", pkgref);
            } else {
                // A package reference the layout side refuses would lose the part on the
                // board, so the netlist fails rather than being written without it.
                writerError(writerMsg::improperRefdes, &part, {pkgref});
                (void)rejected;
                mergeStatus(status, nlcode::ercError);
            }
        }
        std::string text;
        const std::string& source = component ? *component : *partText;
        if (int failed = componentName(source, part, text)) {
            bool changed = false;
            std::string legal = legalName(source, changed);
            if (changed) {
                setPartAttribute(part, component ? "COMPONENT" : "PART", legal);
                text = legal;
            } else {
                replaceCleanStatus(status, failed);
            }
        }
        notePart(text, part);
        layoutPartEntry& entry = emplaceInOrder(parts, pkgref).first->second;
        if (entry.key.empty())
            entry.key = pkgref;
        if (gate && std::none_of(entry.gates.begin(), entry.gates.end(),
                                 [&](const std::string& g) { return sameName(g, *gate); }))
            entry.gates.insert(entry.gates.begin(), *gate);
        if (!entry.component)
            entry.component = text;
        if (keepsParts())
            entry.parts.push_back(&part);

        bool problem = false;
        const std::string pkgtype = part.attribute("PKGTYPE").value_or("");
        if (part.packageDef && !pkgtype.empty() && !part.packageDef->hasType(pkgtype.c_str())) {
            writerError(writerMsg::unknownPackageType, &part, {pkgref, pkgtype});
            status = nlcode::ercError;
            problem = true;
        }
        if (int pins = checkPins(part, pkgref, problem, pinNets))
            mergeStatus(status, pins);
    }
    for (flatPart* p : duplicates)
        writerError(writerMsg::duplicatePart, p, {p->refdes()});
    if (!duplicates.empty())
        mergeStatus(status, nlcode::ercError);
    if (progress && progress->setPercent(-1))
        return nlcode::aborted;
    return 0;
}

void pcbPsectionNsectionNetlist::collectNets(flatDesign& design, layoutNetTree& nets, int& status) {
    netlistProgress* progress = settings_.progress;
    // The nets listed (the live ones and a marker per schematic) stand for the count of the
    // progress bar: counting the live ones would walk every net once more.
    const double count = static_cast<double>(std::max<size_t>(1, design.nets().size()));
    double shown = 0;
    int index = 0;
    bool cancelled = false;
    design.nets().forEachLive([&](flatNet& net) {
        if (cancelled)
            return;
        if (showLayoutProgress(progress, static_cast<double>(index++) * 100.0 / count, shown, 0.02)) {
            cancelled = true;
            return;
        }
        if ((net.flags & netflag::pldPins) && !net.isBoundary())
            return;
        const std::string stored = net.storedName();
        if (sameName(stored, "$D_NC"))
            return;
        std::string converted;
        netName(stored, converted);
        if (checkNetName(converted)) {
            writerWarning(writerMsg::badSignalName, nullptr, {converted});
            if (status == 0)
                status = nlcode::warnings;
        }
        auto [it, added] = emplaceInOrder(nets, converted, layoutNetEntry{&net, converted});
        if (!added) {
            // Two different nets that meet in one output name would be one net on the board:
            // the netlist is refused instead.
            writerError(writerMsg::netNameClash, nullptr, {it->second.net->storedName(), stored, converted});
            mergeStatus(status, nlcode::ercError);
        }
    });
    if (cancelled)
        status = nlcode::aborted;
}

int pcbPsectionNsectionNetlist::writeNetlist(flatDesign& design, int64_t timeStamp) {
    registerWriterStrings();
    out_.clear();
    int status = 0;
    layoutPartTree parts;
    layoutNetTree nets;
    if (collectParts(design, parts, status) == nlcode::aborted)
        status = nlcode::aborted;

    (void)writeHeader(out_, design.connectors());
    if (status != nlcode::aborted) {
        writeHeaderInfo(out_, timeStamp);
        beginParts(out_);
        const int r = writeParts(out_, parts);
        if (r != 0 && r != nlcode::warnings)
            replaceCleanStatus(status, r);
    }
    netlistProgress* progress = settings_.progress;
    if (status != nlcode::aborted) {
        if (progress && progress->setPrompt("Writing netlist:\nExpanding hierarchy"))
            status = nlcode::aborted;
        else
            collectNets(design, nets, status);
    }
    if (status != nlcode::aborted) {
        beginNets(out_);
        if (progress && progress->setPercent(-1))
            status = nlcode::aborted;
    }
    if (status != nlcode::aborted) {
        if (progress && progress->setPrompt("Writing netlist:\nOutput file"))
            status = nlcode::aborted;
        else
            replaceCleanStatus(status, writeNets(out_, nets, design.nets()));
    }
    if (status != nlcode::aborted) {
        endNets(out_);
        writeTrailer(out_);
    }
    if (status == nlcode::ercError || status == nlcode::aborted)
        return status; // nothing is written: the old file stays as it was
    std::string error;
    if (output_.empty()) {
        writerError(writerMsg::cannotOpen, nullptr, {"(the design has no file name)"});
        return writerCode(writerMsg::cannotOpen);
    }
    if (settings_.companion)
        return writeWithCompanion(status);
    if (!platform::writeFileAtomically(output_, out_, &error)) {
        writerError(writerMsg::cannotOpen, nullptr, {output_.string() + ": " + error});
        return writerCode(writerMsg::cannotOpen);
    }
    return status;
}

int pcbPsectionNsectionNetlist::writeWithCompanion(int status) {
    namespace fs = std::filesystem;
    const layoutWriterSettings::companionFile& companion = *settings_.companion;
    auto netlistFailed = [this](const std::string& error) {
        writerError(writerMsg::cannotOpen, nullptr, {output_.string() + ": " + error});
        return writerCode(writerMsg::cannotOpen);
    };
    platform::AtomicFileWriter netlist(output_);
    if (!netlist.write(out_))
        return netlistFailed(netlist.error());
    platform::AtomicFileWriter other(companion.path);
    if (!other.write(companion.text ? companion.text() : std::string()))
        return companionFailed(companion, other.error());

    // The old companion is kept under a second name until the netlist is in place, so that a
    // netlist that fails after the companion was replaced can have the old one put back.
    std::error_code ec;
    const fs::path kept = companion.path.parent_path() / ("." + companion.path.filename().string() + ".previous");
    fs::remove(kept, ec);
    const bool hadOld = fs::exists(companion.path, ec);
    if (hadOld) {
        fs::create_hard_link(companion.path, kept, ec);
        if (ec)
            fs::copy_file(companion.path, kept, fs::copy_options::overwrite_existing, ec);
        if (ec)
            return companionFailed(companion, "cannot keep the old file: " + ec.message());
    }
    auto putBackOld = [&] {
        std::error_code ignored;
        if (hadOld)
            fs::rename(kept, companion.path, ignored); // nothing to do when both name the old file
        else
            fs::remove(companion.path, ignored);
        fs::remove(kept, ignored);
    };
    if (!other.commit()) {
        putBackOld();
        return companionFailed(companion, other.error());
    }
    if (!netlist.commit()) {
        // A failure after the rename (syncing the folder) leaves the new netlist in place, and
        // the new companion stays with it.
        if (!fileHolds(output_, out_))
            putBackOld();
        fs::remove(kept, ec);
        return netlistFailed(netlist.error());
    }
    fs::remove(kept, ec);
    return status;
}

int pcbPsectionNsectionNetlist::companionFailed(const layoutWriterSettings::companionFile& companion,
                                                const std::string& error) {
    netlistLog::instance().reportText(companion.failureCode, (companion.path.string() + ": " + error).c_str(), -1,
                                      -1);
    return companion.failureCode;
}

std::optional<std::string> pcbPsectionNsectionNetlist::entryAttribute(const layoutPartEntry& entry, const char* name) {
    for (const flatPart* p : entry.parts)
        if (auto v = p->attribute(name); v && !v->empty())
            return v;
    return std::nullopt;
}

std::string pcbPsectionNsectionNetlist::entryFootprint(const layoutPartEntry& entry, bool& missing) const {
    if (auto type = entryAttribute(entry, "PKGTYPE"))
        return *type;
    // Without a package type the component text stands in, so that the layout side gets a
    // footprint name to look for rather than an empty one.
    const std::string component = entry.component.value_or("");
    writerWarning(writerMsg::noFootprint, entry.parts.empty() ? nullptr : entry.parts.front(),
                  {entry.key.empty() ? std::string("<unnamed>") : entry.key, component});
    missing = true;
    return component;
}

void pcbPsectionNsectionNetlist::writeNetLines(std::string& out, const layoutNetTree& nets, const char* header,
                                               const char* pin, const char* tail) const {
    for (const auto& [name, entry] : nets) {
        const flatNet& net = *entry.net;
        if (net.pinEntries.empty())
            continue;
        if (net.pinEntries.size() == 1) {
            if (!(net.flags & netflag::noConnect)) {
                const flatPart* at = net.pinEntries.front().part;
                if (at)
                    at->reportAt(writerCode(writerMsg::singlePinNet), writerText(writerMsg::singlePinNet, {name}),
                                 true);
                else
                    writerWarning(writerMsg::singlePinNet, nullptr, {name});
            }
            continue;
        }
        writePinEntries(net, out, header, pin, tail, name.c_str());
    }
}

std::string pcbPsectionNsectionNetlist::designBaseName() const {
    if (designPath_.empty())
        return {};
    std::string path = designPath_;
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path).stem().string();
}

std::tm pcbPsectionNsectionNetlist::localNow() const {
    const std::time_t t = settings_.now ? *settings_.now : std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

} // namespace capture

/*
 * Builds a temporary folder that holds copies of the preamp libraries, a small footprint library
 * and an INI file pointing to it, then binds a dialog to them. The constructor writes the files
 * and open loads them, so a test can damage or replace a file between the two. A later open reads
 * the files again and sees what an earlier dialog saved. The lookup helpers turn a name into the
 * row index the dialog's pages work with.
 */
#include "pkg_def_dialog_fixture.h"

#include "capture/lib_messages.h"
#include "capture/zpath.h"

namespace capture::pkgtest {

namespace fs = std::filesystem;

namespace {

// A record file of the board database: kind and length (16 bits each, little endian), payload.
struct recordBytes {
    std::string bytes;
    // The length goes low byte first and covers the payload's terminator: a pad or footprint
    // record for DIP8 is 5 bytes long with its zero byte, so its header is 5, 0, 5, 0.
    recordBytes& record(int kind, const std::string& payload) {
        bytes += char(kind & 0xff);
        bytes += char((kind >> 8) & 0xff);
        bytes += char(payload.size() & 0xff);
        bytes += char((payload.size() >> 8) & 0xff);
        bytes += payload;
        return *this;
    }
    recordBytes& footprint(const std::string& name, const std::vector<std::string>& pads) {
        // The name and the pads share record kind 5, so only their order tells them apart: the
        // name first, then the pads, with record 8 closing the footprint.
        record(5, name + '\0');
        for (const std::string& p : pads)
            record(5, p + '\0');
        return record(8, std::string(16, '\0'));
    }
};

zpath pathOf(const fs::path& p) {
    zpath z;
    z.constructFromString(p.string());
    return z;
}

} // namespace

void writeFootprintLibrary(const fs::path& llb) {
    recordBytes f;
    f.record(1, std::string(1102, '\0'));
    f.footprint("DIP8", numberedPads(8));
    f.footprint("SO8", numberedPads(8));
    f.footprint("DIP14", numberedPads(14));
    f.footprint("SOT23", numberedPads(3));
    // DIP8R has DIP8's pad names in reverse and DIP8N has the same count with other names, so each
    // fails a different check against DIP8.
    f.footprint("DIP8R", {"8", "7", "6", "5", "4", "3", "2", "1"});
    f.footprint("DIP8N", {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"});
    f.record(20, "end");
    tsn::test::writeFile(llb, f.bytes);
}

dialogBench::dialogBench() : dir("capture-pkgdefs-dialog-"), backups(dir.path() / "backups") {
    const fs::path example = tsn::test::projectDir() / "examples" / "preamp";
    slb = dir.path() / "preamp.slb";
    plb = dir.path() / "preamp.plb";
    fs::copy_file(example / "preamp.slb", slb);
    fs::copy_file(example / "preamp.plb", plb);
    writeFootprintLibrary(dir.path() / "parts.llb");
    ini = dir.path() / "NimbPCB.ini";
    tsn::test::writeFile(ini, "[LIBRARY]\nparts=" + (dir.path() / "parts.llb").string() + "\n");
}

void dialogBench::open(const char* partName) {
    symbols = std::make_unique<symlib>();
    symbols->load(pathOf(slb));
    packages = std::make_unique<pkglib>();
    packages->setPath(pathOf(plb));
    if (fs::exists(plb))
        packages->load(pathOf(plb));
    // Cleared because a pointer from an earlier open would refer to the symbol library just
    // replaced.
    part = nullptr;
    if (partName)
        symbols->findSymbol(partName, &part);
    takeLibraryReports();
    pkgDefContext context;
    context.symbols = symbols.get();
    context.packages = packages.get();
    context.part = part;
    context.saveLibraries = [this] {
        ++saveLibrariesCalls;
        return 0;
    };
    context.offerRegistration = [this] { ++registrationOffers; };
    context.layoutIni = ini;
    dialog = std::make_unique<CPackageDefinitionDlg>(0, nullptr);
    dialog->load(context);
    dialog->initDialog();
}

int dialogBench::itemOf(const std::string& name) const {
    for (size_t i = 0; i < dialog->list.size(); ++i)
        if (dialog->list[i].text == name)
            return static_cast<int>(i);
    return -1;
}

int dialogBench::availableOf(const std::string& footprint) const {
    const auto& a = dialog->footprintsPage.available;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text == footprint)
            return static_cast<int>(i);
    return -1;
}

int dialogBench::partOf(const std::string& name) const {
    const auto& a = dialog->gatesPage.partList;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text == name)
            return static_cast<int>(i);
    return -1;
}

// Reads the file rather than the dialog's library object, so unsaved changes do not show. The
// bracketed results cannot equal a body, which begins with *package.
std::string dialogBench::storedBody(const std::string& name) const {
    pkglib again;
    if (again.load(pathOf(plb)) != 0)
        return "<unreadable>";
    pkgdef* def = nullptr;
    if (again.getPackage(name.c_str(), &def) != 0 || !def)
        return "<missing>";
    return def->bodyText(nullptr);
}

} // namespace capture::pkgtest

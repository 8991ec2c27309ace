// The requests NimbCapture takes over the companion link, as its dispatcher reads them: "@" in
// the input stands for a folder that holds a schematic, a change file, links to them, to a
// device and out of the folder, a fifo and a folder named like a schematic. Whatever the
// request, every file handed on must be an absolute, normalised path of an existing regular
// file (a schematic where one is asked for), and nothing may open the fifo or the device.
#include "capture/companion/dispatcher.h"
#include "fuzz/support.h"

#include <fstream>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace capture::companion;

namespace {

const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path d = fuzz::workFolder() / "requests";
        fs::create_directories(d / "sub");
        fs::create_directories(d / "dir.sch");
        std::ofstream(d / "design.sch") << "schematic";
        std::ofstream(d / "board.swp") << "change";
        fs::create_symlink(d / "design.sch", d / "link.sch");
        fs::create_symlink("/dev/zero", d / "zero.sch");
        fs::create_symlink("/etc/hostname", d / "outside.sch");
        fs::create_symlink(d / "missing.sch", d / "dangling.sch");
        fs::create_directory_symlink(d / "sub", d / "up");
        if (::mkfifo((d / "fifo.sch").c_str(), 0600) != 0)
            fuzz::fault("cannot make the fifo");
        return d;
    }();
    return dir;
}

void checkFile(const std::string& path, bool schematic) {
    if (path.empty())
        return;
    const fs::path p(path);
    if (!p.is_absolute() || p.lexically_normal() != p)
        fuzz::fault("a request handed on the path " + path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        fuzz::fault("a request handed on what is not a regular file: " + path);
    if (schematic && ::strcasecmp(p.extension().c_str(), ".sch") != 0)
        fuzz::fault("a request handed on as a schematic: " + path);
}

struct CheckingTarget : companionTarget {
    int openDataFileInViewer(const std::string& f) override { return checkFile(f, true), 0; }
    int okToAddTraces(const std::string& f) override { return checkFile(f, true), 0; }
    int checkNetlistForRequest(const std::string& f, const std::string&) override {
        return checkFile(f, true), 0;
    }
    int backAnnotateFromFile(const std::string& s, const std::string&, const std::string& c) override {
        checkFile(s, true);
        checkFile(c, false);
        return 0;
    }
    int onPldDatabaseChecked(const std::string& f, int) override { return checkFile(f, true), 0; }
    int onPldSyntaxChecked(const std::string& f, int) override { return checkFile(f, true), 0; }
    int openDocument(const std::string& f) override { return checkFile(f, true), 0; }
    int updateOptimizerParameters(const std::string& f) override { return checkFile(f, true), 0; }
    int reloadLibraries(const std::vector<std::string>& files) override {
        for (const std::string& f : files)
            checkFile(f, false);
        return 0;
    }
    int goToLocation(const std::string& s, int, int, int, const std::string& instance, const std::string&,
                     const std::string&) override {
        checkFile(s, true);
        checkFile(instance, true);
        return 0;
    }
    int findByAttribute(const std::string& s, const std::string&, const std::string& instance,
                        const std::string&, const std::string&) override {
        checkFile(s, true);
        checkFile(instance, true);
        return 0;
    }
    int clearSelectionsIn(const std::string& f) override { return checkFile(f, true), 0; }
    int locateDevice(const std::string& s, const std::string&) override { return checkFile(s, true), 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    for (char c : fuzz::inputText(data, size))
        text += c == '@' ? folder().string() : std::string(1, c);
    CheckingTarget target;
    dispatchCommand(text, &target, false);
    dispatchCommand(text, &target, true);
    return 0;
}

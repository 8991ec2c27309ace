/*
 * Carries one translation from a dialog's fields to a finished log. The fields are copied into the
 * shared settings, RunTranslation resets the run state and performs the import or export under
 * RunProtected, and ShowLog then writes the collected log and hands it to the host. Settings and
 * runtime state are process-wide, so a value set for one run is still there for the next unless
 * that run sets it again. RunImport builds its file names from the default extensions, which its
 * callers must therefore set first.
 */
#include "dxf_entry.h"

#include "dxf_import.h"
#include "dxf_mapping.h"
#include "dxf_runtime.h"
#include "dxf_units.h"
#include "dxf_writer.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace dxfxchg {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCaption = "QELDXF";

DxfDialogHost* g_host = nullptr;

// Taken from the steady clock, so only the difference of two calls means anything, and a change of
// the system time during a run does not alter the time shown.
long nowSeconds() {
    return long(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

// Only a name containing "./" or ".\" is made absolute: "../out/a.dxf" becomes a full path, while
// "out/a.dxf" comes back as it is. When the absolute path cannot be made, the name is returned
// unchanged.
std::string absoluteWhenDotted(std::string name) {
    if (name.find("./") == std::string::npos && name.find(".\\") == std::string::npos)
        return name;
    std::error_code ec;
    const fs::path full = fs::absolute(name, ec);
    return ec ? name : full.lexically_normal().string();
}

std::optional<std::string> existing(const fs::path& p) {
    if (auto r = platform::resolveIgnoringCase(p); r && fs::is_regular_file(*r))
        return r->string();
    return std::nullopt;
}

// The export before the writer runs: the mapping sections, then the file.
void ExportStart() {
    LoadUnitsFromDesign();
    TranslationSettings& s = settings();
    CheckMappingVersion(s.mappingFile);
    ExportRun run;
    run.options.outputPath = s.outputName;
    run.options.hollowPads = s.hollowPads;
    run.options.projectionPlots = s.projectionPlots;
    run.options.omitCrossHairs = s.omitCrossHairs;
    run.options.textHeightPercent = s.textHeightFactor;
    run.layer = ReadMappingSection(s.mappingFile, "LAYER");
    run.text = ReadMappingSection(s.mappingFile, "TEXT");
    run.obstacle = ReadMappingSection(s.mappingFile, "OBSTACLE");
    run.mechanical = ReadMappingSection(s.mappingFile, "MECHANICAL");
    run.copper = ReadMappingSection(s.mappingFile, "COPPER");
    run.tracks = ReadMappingSection(s.mappingFile, "TRACKS");
    const MappingSettings& m = mappingGlobals().settings;
    // These go into the shared units and not into the run, so they have to be in place before
    // ExportDxf starts.
    units().divisor = m[UnitsDivisor];
    units().offX = m[XOffset];
    units().offY = m[YOffset];
    ExportDxf(run);
}

} // namespace

TranslationSettings& settings() {
    static TranslationSettings s;
    return s;
}

int HeadlessDxfHost::askOverwrite(const std::string&) {
    return overwriteAnswer;
}

void HeadlessDxfHost::messageBox(const std::string& text, const std::string& caption) {
    lastMessage = text;
    platform::MessageBoxRequest box;
    box.caption = caption;
    box.text = text;
    platform::messageBox(box);
}

void HeadlessDxfHost::showLog(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // Cleared before the open is checked, so a file that cannot be read leaves an empty log and
    // not the one shown before.
    lastLog.clear();
    if (!f)
        return;
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0)
        lastLog.append(b, n);
    std::fclose(f);
}

DxfDialogHost& dialogHost() {
    static HeadlessDxfHost headless;
    return g_host ? *g_host : headless;
}

// The pointer is kept but not owned: the host must stay alive until another one, or null, is set.
void SetDxfDialogHost(DxfDialogHost* host) {
    g_host = host;
}

std::string ShortenForPrompt(const std::string& path) {
    // A path of up to 47 characters is shown whole; a longer one becomes "..." and its last 47
    // characters, 50 in all, because the end holds the file name.
    return path.size() >= 48 ? "..." + path.substr(path.size() - 47) : path;
}

int RunTranslation(int mode) {
    RuntimeState& r = runtime();
    r.programName = "QELDXF";
    r.overwriteCallback = [](const std::string& path) { return dialogHost().askOverwrite(ShortenForPrompt(path)); };
    LogMessage("QELDXF  Version 2.0\n\tTranslates between layout designs and DXF drawings.\n");
    ResetImportState();
    units() = UnitState{};
    const int result = RunProtected([&] {
        if (mode == 0)
            ImportDxf();
        else
            ExportStart();
    });
    // Runs after a failed translation too, because RunProtected returns a result for it.
    CloseImportDebugListing();
    return result;
}

void ShowLog(long seconds, const std::string& nameFrom) {
    std::string text = runtime().log;
    char tail[80];
    if (runtime().cancelRequested)
        std::snprintf(tail, sizeof tail, "\nTranslation cancelled....\n");
    else
        std::snprintf(tail, sizeof tail, "\nTranslate time %ld seconds\n", seconds);
    text += tail;
    // The log lies in the current folder under the base name of the run's file, ".err" (or
    // "qeldxf.err" when that cannot be made), and stays there after it is shown. The run's own
    // status stays as the run left it.
    RuntimeState& r = runtime();
    const int16_t runStatus = r.status;
    std::string written;
    // The empty, non-null folder makes MakeOutputName drop the directory: "/work/board.dxf" gives
    // "board.err", which lands in the current folder.
    for (const std::string& name : {MakeOutputName("", nameFrom, "err"), std::string("qeldxf.err")}) {
        // With nothing to take a name from, MakeOutputName returns ".err", just 4 characters long,
        // and the loop goes on to the fixed name.
        if (name.size() <= 4) // a run with no file name to take it from
            continue;
        // The writing steps report failure through the shared status. Without this reset an error
        // left by the run itself would look like a failed write.
        r.status = StatusNone;
        if (std::unique_ptr<OutputFile> log = OutputFile::Create(name)) {
            log->Write(text);
            if (r.status == StatusNone)
                log->Commit();
            if (r.status == StatusNone) {
                written = log->path();
                break;
            }
        }
    }
    r.status = runStatus;
    if (written.empty()) {
        dialogHost().messageBox("Unable to open a file to write error messages.\n", kCaption);
        return;
    }
    dialogHost().showLog(written);
}

int RunImport(CdxfqelDialog& d, bool silent) {
    // Guards against a second start while this dialog's import is still under way.
    if (d.running)
        return 0;
    if (d.dxfFile.empty()) {
        dialogHost().messageBox("No Input File was specified.", kCaption);
        return 0;
    }
    TranslationSettings& s = settings();
    s.purge = d.purge != 0;
    // With the default extensions "dxf" and "qel" and no design name, "/w/board" gives the input
    // "/w/board.dxf" and the output "/w/board.qel".
    s.inputName = MakeInputName(d.dxfFile, s.inputDefaultExtension);
    s.technologyFile = d.technologyFile;
    s.mappingFile = d.mappingFile;
    s.outputName = !d.designName.empty() ? d.designName : MakeOutputName(nullptr, s.inputName, s.outputDefaultExtension);
    runtime().overwriteAllowed = true;
    const long start = nowSeconds();
    d.running = true;
    const int result = RunTranslation(0);
    d.running = false;
    // A silent run shows its log only when it failed; an empty log is not shown at all.
    if (!runtime().log.empty() && (!silent || result == 0))
        ShowLog(nowSeconds() - start, !d.designName.empty() ? d.designName : d.dxfFile);
    return result;
}

int CdxfqelDialog::OnOK() {
    settings().inputDefaultExtension = "dxf";
    settings().outputDefaultExtension = "qel";
    return RunImport(*this, false);
}

int CqeldxfDialog::OnOK() {
    if (running)
        return 0;
    TranslationSettings& s = settings();
    s.inputDefaultExtension = "qel";
    s.outputDefaultExtension = "dxf";
    s.inputName = MakeInputName(designName, "qel");
    s.outputName = !outputFile.empty() ? outputFile : MakeOutputName(nullptr, s.inputName, "dxf");
    s.mappingFile = mappingFile;
    if (overwrite)
        runtime().overwriteAllowed = true;
    s.hollowPads = hollowPads != 0;
    s.projectionPlots = projectionPlots != 0;
    if (s.projectionPlots)
        s.omitCrossHairs = omitCrossHairs != 0;
    if (keepTextHeights)
        s.textHeightFactor = 100;
    const long start = nowSeconds();
    running = true;
    const int result = RunTranslation(1);
    running = false;
    // The time is taken after the run has ended, and the log is shown whatever the result.
    ShowLog(nowSeconds() - start, !outputFile.empty() ? outputFile : designName);
    return result;
}

std::string MakeInputName(const std::string& name, const std::string& defaultExtension) {
    const std::string ext = defaultExtension.empty() ? "new" : defaultExtension;
    const size_t at = name.find_last_of("./\\");
    // An extension counts only if the last dot comes after the last separator and is not the first
    // character: "a.b/board" and ".board" both get the default one added.
    if (at == std::string::npos || at == 0 || name[at] != '.')
        return absoluteWhenDotted(name + "." + ext);
    return absoluteWhenDotted(name);
}

std::string MakeOutputName(const char* folder, const std::string& input, const std::string& extension) {
    std::string rest = input;
    // A null folder keeps the input's own directory; any other value, even an empty one, replaces
    // it, together with a drive prefix such as "C:".
    if (folder) {
        const size_t slash = input.find_last_of(input.find('/') != std::string::npos ? "/" : "\\");
        if (slash != std::string::npos)
            rest = input.substr(slash + 1);
        else if (rest.size() >= 2 && rest[1] == ':')
            rest = rest.substr(2);
    }
    const size_t dot = rest.rfind('.');
    const size_t sep = rest.find_last_of("/\\");
    // Cuts the extension but keeps a dot that begins the file name: in "/w/.cfg" the dot directly
    // follows the separator, so nothing is cut. A dot in a directory name lies before the
    // separator and is kept too.
    if (dot != std::string::npos && dot != 0 && (sep == std::string::npos || dot > sep + 1))
        rest.resize(dot);
    std::string out = folder ? folder : "";
    if (!out.empty() && out.back() != '/' && out.back() != '\\')
        out += '/';
    out += rest;
    const std::string ext = extension.empty() ? "new" : extension;
    if (ext.find('.') == std::string::npos)
        out += '.';
    out += ext;
    return absoluteWhenDotted(out);
}

std::string FindSupportFile(const std::string& name) {
    std::error_code ec;
    // The name as given, taken from the current folder, wins over the search roots.
    if (auto p = existing(fs::absolute(name, ec)))
        return *p;
    std::vector<fs::path> roots;
    roots.push_back(platform::installRoot() / "Tessarine" / "1.1");
    Dl_info info{};
    // dladdr yields the path of the binary that contains this function, so support files lying
    // beside the library are found wherever it was loaded from.
    if (dladdr(reinterpret_cast<void*>(&FindSupportFile), &info) && info.dli_fname)
        roots.push_back(fs::path(info.dli_fname).parent_path());
    for (const char* var : {"EDA_ROOT", "QEL_EDA"})
        if (const char* v = std::getenv(var); v && *v)
            roots.emplace_back(v);
    // Roots are tried in the order they were added and the first match ends the search, so the
    // installation comes before the environment variables.
    for (const fs::path& root : roots)
        for (const char* sub : {"", "DATA", "data", "library", "fp_lib", "DARED"})
            if (auto p = existing(root / sub / name))
                return *p;
    return {};
}

} // namespace dxfxchg

// The flat driver: flattening, the whole-design net steps and the writer of the run's kind.

#include "capture/netlist_driver/netlist_driver.h"

#include "capture/netlist/cross_reference.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_progress.h"
#include "capture/netlist/netlist_status.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/schematic.h"
#include "capture/translator_def.h"

#include "platform/paths.h"
#include "platform/text.h"

#include <memory>

namespace capture {

namespace {

constexpr size_t kViewNameLength = 100;

// Flattens what the run reads: the given source, else the schematic's own documents.
int flattenRunSource(const netlistRun& run, const flattenOptions& options, flatDesign& flat) {
    if (run.source)
        return flattenDesign(*run.source, options, flat);
    return flattenSchematic(*run.design, options, flat);
}

// Reports a format or kind whose writer is not part of this build.
int reportWriterNotAvailable(const translatorDef& def) {
    std::string name = def.name.value_or("");
    netlistLog::instance().report(drvcode::notAvailable, name.empty() ? "(unnamed)" : name.c_str(), -1, -1);
    return drvcode::notAvailable;
}

} // namespace

std::filesystem::path crossReferenceFile(const schematic& root) {
    return platform::toNativePath(root.filePath).replace_extension(".xrf");
}

int netlistDesign(const netlistRun& run) {
    registerNetlistStrings();
    registerDriverStrings();
    const translatorDef& def = *run.def;
    schematic& design = *run.design;
    schematic& root = run.hierRoot ? *run.hierRoot : *design.root();
    headlessProgress batch;
    netlistProgress* host = run.progress ? run.progress : installedNetlistProgress();
    netlistProgress& progress = host ? *host : batch;
    const char* prompt = def.kind == nlkind::packaging ? drvtext::collecting : drvtext::netlisting;
    // The box comes up for the run unless a run around this one put it up already.
    netlistProgressRun shown(progress, prompt);

    std::unique_ptr<flatDesign> privateDesign;
    flatDesign* flat = run.out;
    if (!flat) {
        privateDesign = std::make_unique<flatDesign>();
        flat = privateDesign.get();
    }

    netlistLog& log = netlistLog::instance();
    if (run.topLevel)
        log.clear();
    else if (run.hierRoot)
        log.location = design.filePath;
    int status = 0;
    if (progress.setPrompt(prompt))
        status = nlcode::aborted;
    // A design keeps its path in the stored form; the writers and the files take the native one.
    const std::string designPath =
        design.filePath.empty() ? std::string("<new>") : platform::toNativePath(design.filePath).string();

    flattenOptions options;
    options.kind = def.kind;
    options.refdesMode = run.refdesMode;
    options.expand = run.expand;
    options.keepInterface = run.nodeOnly;
    // A schematic of a hierarchical simulator or LVS netlist is one subcircuit for all its
    // instances: its parts and nets are named as inside it, not as in the instance met first.
    options.localNames = run.hierRoot && def.kind != nlkind::logic;
    options.progress = &progress;
    options.log = run.topLevel ? design.getMessageLog() : log.log();
    if (def.name)
        if (const char* view = root.translatorValue(def.name->c_str()))
            options.viewName = std::string(view).substr(0, kViewNameLength);
    if (status == 0)
        status = flattenRunSource(run, options, *flat);

    // The Wendaro netlist names the libraries the design reads: the root's library lines.
    std::vector<std::string> libraryLines;
    if (platform::compareNoCase(def.name.value_or(""), "wendaro") == 0)
        root.copyLibraryLines(libraryLines);
    if (run.write && (status == 0 || status == nlcode::warnings)) {
        int written = 0;
        if (progress.setPrompt(def.kind == nlkind::packaging ? drvtext::packaging : drvtext::writing)) {
            written = nlcode::aborted;
        } else if (def.kind == nlkind::packaging) {
            for (auto& part : flat->parts.parts)
                if (part->flags & partflag::packaged)
                    mergeStatus(written, part->addSharedPins());
        } else {
            netlistWriteContext context{def,          root,      *flat,          designPath,      run.timeStamp,
                                        libraryLines, &progress, run.outputPath, run.passThrough, run.presetService,
                                        run.hierRoot ? &design : nullptr,
                                        run.nodePath,
                                        run.aliases};
            std::unique_ptr<netlistWriter> writer;
            bool layout = def.kind == nlkind::layout || def.kind == nlkind::layoutOnly;
            std::string layoutFormat = layout ? netlistWriterTable::layoutFormatOf(def.name.value_or("")) : "";
            if (layout && layoutFormat.empty()) {
                // A layout format of no known name writes nothing and says nothing.
            } else {
                writer = layout ? netlistWriterTable::instance().makeLayoutWriter(layoutFormat)
                                : netlistWriterTable::instance().makeKindWriter(def.kind);
                written = writer ? writer->write(context) : reportWriterNotAvailable(def);
            }
            // The cross-reference file follows a netlist that was written, and counts only
            // when nothing else went wrong.
            if (writer && def.kind == nlkind::layout && !context.crossReferenceWritten &&
                (written == 0 || written == nlcode::warnings)) {
                std::filesystem::path xrefFile;
                if (!root.filePath.empty())
                    xrefFile = crossReferenceFile(root);
                int xref = writeCrossReference(flat->parts, xrefFile);
                if (written == 0 && status == 0)
                    written = xref;
            }
        }
        if (written != 0)
            status = written;
    }

    // The box goes before the outcome's message box comes up.
    shown.finish();
    if (run.topLevel) {
        reportNetlistOutcome(design, status, def.kind);
        if (status == 0 && log.warned)
            status = nlcode::warnings;
    }
    return status;
}

} // namespace capture

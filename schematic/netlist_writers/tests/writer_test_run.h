/*
 * Drives one layout writer from a sample design to its text and logged messages. A test may first
 * change the design or set the flat edit, then starts a run and checks the returned status, the
 * stored output and the log. The log is shared through the global netlist log, which is detached
 * in TearDown before the fixture's own log is destroyed.
 */
#pragma once
// One writer run over the sample design in a temporary folder, with the messages it logged.

#include "capture/message_log.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist_writers/layout_writer.h"
#include "tsn_test/support.h"
#include "writer_test_design.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace capture::writertest {

class WriterRun : public ::testing::Test {
protected:
    void SetUp() override { netlistLog::instance().begin(&log); }
    void TearDown() override { netlistLog::instance().clear(); }

    // Flattens the design (after `edit`), runs the format's writer and answers its status.
    int run(const char* format, const char* extension, layoutWriterSettings settings = {}) {
        return runOn(design, format, extension, std::move(settings));
    }
    int runOn(sampleDesign& d, const char* format, const char* extension, layoutWriterSettings settings = {}) {
        flatDesign flat;
        const int flattened = d.flatten(flat);
        EXPECT_TRUE(flattened == 0 || flattened == 2453) << flattened;
        if (editFlat)
            editFlat(flat);
        // Drops whatever flattening or the edit logged, so the queries below see the writer's
        // messages only.
        log.records.clear();
        netlistLog::instance().begin(&log);
        auto def = layoutFormat(format, extension);
        auto writer = makeLayoutWriter(*def, d.path(), std::move(settings));
        // An unknown format gives -1 and leaves the output path and text of an earlier run in
        // place.
        if (!writer)
            return -1;
        // Taken before writing, so a test can look for the file even when the run fails.
        output = writer->outputPath();
        // The fixed time stamp keeps the text independent of the clock.
        const int status = writer->writeNetlist(flat, 1700000000);
        text = writer->text();
        return status;
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const logRecord& r : log.records)
            out.push_back(r.code);
        return out;
    }
    long countOf(int code) const {
        const auto all = codes();
        return std::count(all.begin(), all.end(), code);
    }
    bool logged(int code) const {
        auto c = codes();
        return std::find(c.begin(), c.end(), code) != c.end();
    }
    std::string messages() const {
        std::string out;
        for (const logRecord& r : log.records)
            out += std::to_string(r.code) + (r.warning ? " W " : " E ") + r.text + "\n";
        return out;
    }

    // Applied to the flattened design before the writer runs.
    std::function<void(flatDesign&)> editFlat;
    // Declared before the design, whose initializer needs its path.
    tsn::test::TempDir dir{"layout-writer-"};
    sampleDesign design{dir.path().string()};
    messageLog log;
    std::filesystem::path output;
    std::string text;
};

} // namespace capture::writertest

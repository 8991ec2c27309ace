// The section SCHGLOBAL of the product INI file: the user divisor is taken from whole numbers
// only, and the first bad line is logged and ends the reading.
#include "eco_steps.h"

#include "eco_test_support.h"

#include "boarddb/database.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(EcoReadGlobalsTest, TakesWholeNumbersAndStopsAtTheFirstBadLine) {
    ecotest::bindHeadlessToolShell();
    const std::string longKey(256, 'K');
    const struct {
        const char* what;
        std::string section;
        int32_t divisor;
        std::string logged; // the last line of layout.log, after its time stamp
    } cases[] = {
        {"a number", "[SCHGLOBAL]\nUSERDIV=250\n", 250, "UserDiv from NimbPCB.ini for DovaVUR: 250"},
        {"the last one counts", "[SCHGLOBAL]\nA=4\nB=0099\n", 99, "UserDiv from NimbPCB.ini for DovaVUR: 99"},
        {"empty is 0", "[SCHGLOBAL]\nA=7\nB=\n", 0, "UserDiv from NimbPCB.ini for DovaVUR: 0"},
        {"the largest", "[SCHGLOBAL]\nA=2147483647\n", 2147483647, "UserDiv from NimbPCB.ini for DovaVUR: 2147483647"},
        {"not a number", "[SCHGLOBAL]\nA=12\nB=1e3\nC=7\n", 12, "Attribute value must be an integer: 1e3"},
        {"negative", "[SCHGLOBAL]\nA=-5\n", 0, "Attribute value must be an integer: -5"},
        {"too large", "[SCHGLOBAL]\nA=3\nB=2147483648\n", 3, "Attribute number out-of-range: 2147483648"},
        {"far too large", "[SCHGLOBAL]\nA=99999999999999999999999\n", 0,
         "Attribute number out-of-range: 99999999999999999999999"},
        {"a key too long", "[SCHGLOBAL]\nA=6\n" + longKey + "=8\n", 6, "SCHGLOBAL value too long:KKKKKKKKKK"},
        {"only its own section", "[OTHER]\nA=5\n[SCHGLOBAL]\nB=6\n[NEXT]\nC=7\n", 6,
         "UserDiv from NimbPCB.ini for DovaVUR: 6"},
        {"no section", "[OTHER]\nA=5\n", 0, ""},
    };
    char previousWork[1100] = {};
    GetWorkFolder(previousWork);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tsn::test::TempDir dir{"ecoeditor-globals-"};
        const ecotest::TestHome home(dir.path() / "home", c.section);
        SetWorkFolder(dir.path().c_str());
        ecoeditor::EcoJobState job;
        EXPECT_EQ(ecoeditor::EcoReadGlobals(job), c.divisor);
        EXPECT_EQ(job.userDivisor, c.divisor);
        const std::string log = tsn::test::tryReadFile(dir.path() / "layout.log").value_or("");
        if (c.logged.empty()) {
            EXPECT_EQ(log, "");
        } else {
            // The bad line is the last one logged: nothing after it was read. (The log cuts long
            // lines, so the key's line is matched by its beginning.)
            ASSERT_TRUE(log.ends_with("\n")) << log;
            const size_t start = log.rfind('\n', log.size() - 2) + 1;
            const std::string last = log.substr(start + 20, log.size() - start - 21);
            if (c.logged.ends_with("KKKKKKKKKK"))
                EXPECT_TRUE(last.starts_with(c.logged)) << last;
            else
                EXPECT_EQ(last, c.logged);
        }
    }
    SetWorkFolder(previousWork);
}

} // namespace

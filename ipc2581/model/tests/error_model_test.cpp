// The error family: categories and classes of the writer's and the reader's catalogues, the
// standard guard's decisions, the error rule and the translator scopes.

#include "ipc2581/export_errors.h"
#include "ipc2581/import_errors.h"
#include "ipc2581/se_translator.h"
#include "ipc2581/standard_guard.h"
#include "recording_handler.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

using namespace IPC2581ErrorHandling;
using namespace IpcExchangeErrorHandling;
using ipc2581_test::RecordingHandler;
namespace ex = IPC2581ExportModule;
namespace im = IPC2581ImportModule;

namespace {

// One row of the class table. The problem is held by reference to its base, so the derived object
// is not sliced and its own category and severity are what the test reads.
struct ClassCase {
    const CIPC2581Exception& problem;
    const char* category;
    int severity;
};

} // namespace

TEST(ErrorClasses, ReportTheirCategoryAndTheSeverityOfTheirBase) {
    // The temporaries live as long as the array because brace initialization of an aggregate
    // extends them through the reference member. Giving ClassCase a constructor would end that and
    // leave the references dangling. The severities run from 0 for an interrupt through 1 warning,
    // 2 error, 3 suspect and 4 critical to 5 for memory. Names are compared character for
    // character, double spaces included.
    const ClassCase cases[] = {
        {ex::CPackageOutlineExportErrExcpt("x"), "Package export errors", 2},
        {ex::CCADExportWrnExcpt("x"), "CADHeader export warnins", 1},
        {ex::CBOMItemExportWrnExcpt("x"), "BomItem export warnings", 1},
        {ex::CSilkScreenTargetSuspectErrExcpt("x"), "SilkScreen  Target export errors", 3},
        {ex::CXMLCriticalExcpt("x"), "XML writer critical errors", 4},
        {ex::CInitSuspectErrExcpt("x"), "Exporer initializing errors", 3},
        {im::CIPC2581ParserSuspectExcpt("x"), "IPC2581 data parser errors", 3},
        {im::CIPC2581ChangeRecFinishConverterSuspectExcpt("x"), "ChangeRecord data converter errors", 3},
        {im::CIPC2581StepParserSuspectExcpt("x"), "Step parser errors", 3},
        {im::CIPC2581StepParserErrorExcpt("x"), "Step data parser errors", 2},
        {im::CIPC2581LayerParserWarningExcpt("x"), "Layer data parser warnins", 1},
        {im::CXMLErrorExcpt("x"), "XML parser errors", 2},
        {CIPC2581MemExcpt("x"), "Memory errors", 5},
        {CSEImpl(FaultCode::AccessViolation), "Runtime errors", 3},
        {CIPC2581InterruptException(), "IPC2581Interrupt", 0},
    };
    for (const ClassCase& c : cases) {
        EXPECT_EQ(c.problem.GetErrorName(), c.category);
        EXPECT_EQ(c.problem.GetErrorSeverityType(), c.severity) << c.category;
    }
}

// Checks the inheritance between the exception classes, which mirrors the category tree: a handler
// written for a parent category must also receive the more specific problems.
TEST(ErrorClasses, AClientCatchingAParentClassCatchesItsChildren) {
    EXPECT_THROW(throw ex::CBOMItemExportWrnExcpt("w"), ex::CBOMExportWrnExcpt);
    EXPECT_THROW(throw ex::CLandPatternPadSuspectErrExcpt("s"), ex::CPackageSuspectErrExcpt);
    EXPECT_THROW(throw im::CIPC2581StepParserSuspectExcpt("s"), im::CIPC2581ParserSuspectExcpt);
    // Registered without a parent, so it derives from the warning base itself.
    bool caughtAsAvl = false;
    // Clauses are tried in order, so the narrower one stands first. Were the item class derived
    // from CAvlExportWrnExcpt, the flag would be set; as it is, the second clause takes the
    // exception.
    try {
        throw ex::CAvlItemExportWrnExcpt("w");
    } catch (const ex::CAvlExportWrnExcpt&) {
        caughtAsAvl = true;
    } catch (const CIPC2581WarningExcpt&) {
    }
    EXPECT_FALSE(caughtAsAvl);
}

// Walks the announcements in order, because a client building a tree from them needs a parent to
// exist before its child arrives.
TEST(ErrorCategories, TheWriterAnnouncesEachCategoryOnceParentsFirst) {
    RecordingHandler handler;
    ex::RegisterExportCategories(&handler);
    const auto& regs = handler.registrations;
    // Asserts rather than expects, since the next lines index the first three entries and must not
    // run on a shorter list.
    ASSERT_GE(regs.size(), 3u);
    EXPECT_EQ(regs[0], std::make_pair(std::string("Runtime errors"), std::string()));
    EXPECT_EQ(regs[1], std::make_pair(std::string("Memory errors"), std::string()));
    EXPECT_EQ(regs[2].first, "XML writer critical errors");
    std::set<std::string> seen;
    std::map<std::string, std::string> parentOf;
    for (const auto& [name, parent] : regs) {
        EXPECT_TRUE(seen.insert(name).second) << name << " announced twice";
        // The name is already in the set when the parent is looked up below, so a category that
        // named itself as parent would pass that lookup. This comparison catches it.
        EXPECT_NE(name, parent);
        if (!parent.empty()) {
            EXPECT_TRUE(seen.count(parent)) << parent << " comes after its child " << name;
        }
        parentOf[name] = parent;
    }
    EXPECT_EQ(parentOf["CADHeader Spec export warnings"], "CADHeader export warnins");
    EXPECT_EQ(parentOf["AvlItem export warnings"], "");
    EXPECT_EQ(parentOf["SilkScreen  Target export errors"], "SilkScreen export errors");
    EXPECT_EQ(parentOf["Package export errors"], "");

    RecordingHandler quiet;
    // With no handler to announce to, the call simply has to return.
    ex::RegisterExportCategories(nullptr);
    EXPECT_TRUE(quiet.registrations.empty());
}

// Pins the size, both ends and the uniqueness of the reader's announcements. A new row in the
// table changes the count, and one appended at the end also changes the expected last entry.
TEST(ErrorCategories, TheReaderAnnouncesItsTableOnce) {
    RecordingHandler handler;
    im::RegisterImportCategories(&handler);
    const auto& regs = handler.registrations;
    ASSERT_EQ(regs.size(), 64u); // the 66 rows of the table less its two repeats
    EXPECT_EQ(regs.front().first, "Runtime errors");
    EXPECT_EQ(regs.back(), std::make_pair(std::string("Vpl parser warnings"), std::string("IPC2581 data parser warnings")));
    std::set<std::string> names;
    // insert reports false in second for a name already present, so a repeated row that got
    // through would be printed by name.
    for (const auto& r : regs)
        EXPECT_TRUE(names.insert(r.first).second) << r.first;
    EXPECT_TRUE(names.count("XML parser critical errors"));
    EXPECT_TRUE(names.count("LayerFeature data parser errors"));
}

// The code is printed in lower-case hexadecimal without padding, as 0x5 shows. Two different codes
// share the text "Access violation", and a code with no known text ends after the number, with no
// colon.
TEST(RuntimeErrors, FaultCodesGiveTheirTexts) {
    const std::pair<unsigned, const char*> cases[] = {
        {0xC0000005u, "Runtime error with code 0xc0000005: Access violation"},
        {0xC000008Cu, "Runtime error with code 0xc000008c: Access violation"},
        {0xC0000094u, "Runtime error with code 0xc0000094: Division by zero"},
        {0xC0000093u, "Runtime error with code 0xc0000093: Float data overflow"},
        {0xC00000FDu, "Runtime error with code 0xc00000fd: Stack overflow"},
        {0xC0000095u, "Runtime error with code 0xc0000095: Integer data overflow"},
        {0xC000001Du, "Runtime error with code 0xc000001d"},
        {0x5u, "Runtime error with code 0x5"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(CSEImpl(code).GetDescription(), text);
}

// ---- The standard guard -------------------------------------------------------------------

namespace {

// Records how one guarded run ended. A problem that was handled inside the guard leaves completed
// false and all three strings empty, which tells it apart from both success and an escape.
struct GuardOutcome {
    // Stays false when an exception leaves the guard, because the assignment from RunGuarded is
    // then never reached.
    bool completed = false;
    std::string thrownCategory; // category of a library exception that left the guard
    std::string thrownKind;     // "bad_alloc", "std", "foreign" for other escapes
    std::string thrownText;
};

// Runs a body under the real guard and turns whatever escapes into a GuardOutcome, so tests can
// compare values instead of catching. The suspect class is fixed to CStepSuspectErrExcpt, which is
// why standard exceptions show up below as "Step export errors" with severity 3. The cleanup
// counter is optional.
template <class Body>
GuardOutcome runGuard(RecordingHandler* handler, std::string_view prefix, Body body, int* cleanups = nullptr) {
    GuardOutcome outcome;
    try {
        outcome.completed = RunGuarded<ex::CStepSuspectErrExcpt>(handler, prefix, body, [&] {
            if (cleanups)
                ++*cleanups;
        });
    } catch (const CIPC2581Exception& e) {
        outcome.thrownCategory = e.GetErrorName();
        // Read after the guard has finished, so this shows whether a prefix was added to a problem
        // that escaped.
        outcome.thrownText = e.GetDescription();
    } catch (const std::bad_alloc&) {
        outcome.thrownKind = "bad_alloc";
    } catch (const std::exception& e) {
        outcome.thrownKind = "std";
        outcome.thrownText = e.what();
    } catch (...) {
        outcome.thrownKind = "foreign";
    }
    return outcome;
}

} // namespace

// The memory error carries its own fixed text, without the prefix "P" that the guard was given.
TEST(StandardGuard, OutOfMemoryBecomesTheMemoryErrorUnlessTheClientKeepsItsOwn) {
    RecordingHandler translating;
    auto out = runGuard(&translating, "P", [] { throw std::bad_alloc(); });
    EXPECT_EQ(out.thrownCategory, "Memory errors");
    EXPECT_EQ(out.thrownText, "Cannot allocate a memory block");

    // The first constructor argument switches translation off. Both bad_alloc and runtime_error
    // must then come out with their original types, although this handler asks for no breaks.
    RecordingHandler keeping(false);
    EXPECT_EQ(runGuard(&keeping, "P", [] { throw std::bad_alloc(); }).thrownKind, "bad_alloc");
    EXPECT_EQ(runGuard(&keeping, "P", [] { throw std::runtime_error("disk"); }).thrownKind, "std");
    EXPECT_EQ(runGuard(nullptr, "", [] { throw std::bad_alloc(); }).thrownCategory, "Memory errors");
}

// Covers the three results for a standard exception: reported with a prefix, reported with a
// substitute text, and thrown as the suspect when the handler breaks on suspects.
TEST(StandardGuard, StandardExceptionsAreReportedAsTheGuardsSuspect) {
    RecordingHandler handler;
    int cleanups = 0;
    auto out = runGuard(&handler, "Unexpected dataflow error", [] { throw std::runtime_error("disk"); }, &cleanups);
    EXPECT_FALSE(out.completed);
    // Cleanup is due exactly once even though the body threw.
    EXPECT_EQ(cleanups, 1);
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].category, "Step export errors");
    EXPECT_EQ(handler.reports[0].severity, 3);
    EXPECT_EQ(handler.reports[0].description, "Unexpected dataflow error - disk");

    // An empty what() is replaced by the default text, and the empty prefix adds no separator.
    RecordingHandler plain;
    runGuard(&plain, "", [] { throw std::runtime_error(""); });
    EXPECT_EQ(plain.descriptions(), std::vector<std::string>{"Undefined Runtime error"});

    // The three flags are translation, break on error and break on suspect. With the last one set,
    // the suspect itself leaves the guard, prefix included, since it was created there and not
    // passed through.
    RecordingHandler breaking(true, false, true);
    out = runGuard(&breaking, "P", [] { throw std::logic_error("bad cast"); });
    EXPECT_EQ(out.thrownCategory, "Step export errors");
    EXPECT_EQ(out.thrownText, "P - bad cast");
}

// Each row sets both break flags, so the table shows which severities obey which flag and which
// ignore them.
TEST(StandardGuard, LibraryExceptionsFollowTheirSeverity) {
    struct Case {
        std::function<void()> raise;
        bool breakOnError, breakOnSuspect;
        bool escapes;
        // Null in the rows that escape, because nothing reaches the handler there.
        const char* reported; // description handed to the handler, when it is
    };
    // A warning stays inside even with both breaks on. An error looks only at breakOnError and a
    // suspect only at breakOnSuspect, which the row with true and false for a suspect proves.
    // Interrupt, critical and memory problems escape with both breaks off.
    const Case cases[] = {
        {[] { throw ex::CLayerExportWrnExcpt("w"); }, true, true, false, "P - w"},
        {[] { throw ex::CLayerExportErrExcpt("e"); }, false, false, false, "P - e"},
        {[] { throw ex::CLayerExportErrExcpt("e"); }, true, false, true, nullptr},
        {[] { throw ex::CLayerSuspectErrExcpt("s"); }, true, false, false, "P - s"},
        {[] { throw ex::CLayerSuspectErrExcpt("s"); }, false, true, true, nullptr},
        {[] { throw CIPC2581InterruptException(); }, false, false, true, nullptr},
        {[] { throw ex::CXMLCriticalExcpt("c"); }, false, false, true, nullptr},
        {[] { throw CIPC2581MemExcpt("m"); }, false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        RecordingHandler handler(true, c.breakOnError, c.breakOnSuspect);
        int cleanups = 0;
        auto out = runGuard(&handler, "P", c.raise, &cleanups);
        // Holds for both outcomes: cleanup must run whether the problem is reported or leaves the
        // guard.
        EXPECT_EQ(cleanups, 1);
        EXPECT_EQ(!out.thrownCategory.empty(), c.escapes);
        if (c.escapes) {
            EXPECT_TRUE(handler.reports.empty());
            EXPECT_EQ(out.thrownText.find("P - "), std::string::npos) << "an escaping problem keeps its text";
        } else {
            // Builds a string from c.reported, so it belongs in this branch alone: constructing
            // std::string from the null of an escaping row is undefined.
            EXPECT_EQ(handler.descriptions(), std::vector<std::string>{c.reported});
        }
    }
}

// Throws an int to reach the guard's last clause, which knows neither a type nor a text and so
// reports "Undefined error" behind the prefix.
TEST(StandardGuard, ForeignExceptionsAndNullHandlers) {
    RecordingHandler handler;
    runGuard(&handler, "Step export failure", [] { throw 42; });
    EXPECT_EQ(handler.descriptions(), std::vector<std::string>{"Step export failure - Undefined error"});

    RecordingHandler breaking(true, false, true);
    // A break on suspect rethrows the int itself instead of wrapping it in the guard's suspect
    // class.
    EXPECT_EQ(runGuard(&breaking, "P", [] { throw 42; }).thrownKind, "foreign");

    // Without a handler nothing is reported and errors never stop the run.
    EXPECT_FALSE(runGuard(nullptr, "P", [] { throw ex::CLayerExportErrExcpt("e"); }).completed);
    // Severity alone decides here: an interrupt must leave the guard even when there is no handler
    // to ask.
    EXPECT_EQ(runGuard(nullptr, "P", [] { throw CIPC2581InterruptException(); }).thrownCategory, "IPC2581Interrupt");
}

// Exercises the rule outside a guard, where a problem is either thrown to the caller or given to
// the handler.
TEST(ErrorRule, ErrorsAreThrownOnlyOnABreakAndWarningsNever) {
    RecordingHandler breaking(true, true, true);
    EXPECT_THROW(RaiseByRule(&breaking, ex::CLayerExportErrExcpt("e")), ex::CLayerExportErrExcpt);
    EXPECT_THROW(RaiseByRule(&breaking, ex::CLayerSuspectErrExcpt("s")), ex::CLayerSuspectErrExcpt);
    EXPECT_NO_THROW(RaiseByRule(&breaking, ex::CLayerExportWrnExcpt("w")));
    // Only the warning is recorded, so the error and the suspect that were thrown were not
    // reported as well.
    EXPECT_EQ(breaking.descriptions(), std::vector<std::string>{"w"});

    RecordingHandler calm;
    EXPECT_NO_THROW(RaiseByRule(&calm, ex::CLayerExportErrExcpt("e")));
    EXPECT_NO_THROW(RaiseByRule(nullptr, ex::CLayerExportErrExcpt("e")));
    // A critical problem is thrown although this handler breaks on nothing.
    EXPECT_THROW(RaiseByRule(&calm, ex::CXMLCriticalExcpt("c")), ex::CXMLCriticalExcpt);
}

// ---- Translator scopes ----------------------------------------------------------------------

namespace {
// Serves as a recognizable address that the scopes must put back; the tests compare it and do not
// let it run.
void clientTranslator(unsigned int) { throw std::runtime_error("client's"); }
} // namespace

// The translator and the scope counters belong to the thread, so this test saves what it finds and
// restores it at the end; otherwise its client translator would stay in force for tests run later
// on the same thread.
TEST(TranslatorScopes, NestedScopesInstallOnceAndPutBackWhatWasThere) {
    FaultTranslator before = SetFaultTranslator(&clientTranslator);
    {
        SETranslatorScope outer(nullptr);
        EXPECT_EQ(CurrentFaultTranslator(), &LibraryFaultTranslator);
        {
            SETranslatorScope inner(nullptr);
            EXPECT_EQ(SETranslatorNesting(), 2);
        }
        // Leaving the inner scope only lowers the depth. The library's translator has to remain
        // until the outermost scope ends.
        EXPECT_EQ(CurrentFaultTranslator(), &LibraryFaultTranslator);
        EXPECT_THROW(RaiseProcessorFault(FaultCode::IntegerDivideByZero), CSEImpl);
    }
    EXPECT_EQ(SETranslatorNesting(), 0);
    EXPECT_EQ(CurrentFaultTranslator(), &clientTranslator);

    // A handler that declines translation opens a scope that changes nothing, so the client's
    // translator stays current inside it.
    RecordingHandler keeping(false);
    {
        SETranslatorScope scope(&keeping);
        EXPECT_FALSE(SETranslatorInstalled());
        EXPECT_EQ(CurrentFaultTranslator(), &clientTranslator);
    }
    SetFaultTranslator(before);
    // With no translator in force, the fault comes out as a bare ProcessorFault instead of a
    // CSEImpl.
    EXPECT_THROW(RaiseProcessorFault(FaultCode::AccessViolation), ProcessorFault);
}

// Follows a fault through both mechanisms: the scope's translator throws it as CSEImpl, and the
// guard then reports it by severity. It is already a library exception, so it keeps the category
// "Runtime errors" instead of becoming the guard's step suspect, and the empty prefix leaves its
// text unchanged.
TEST(TranslatorScopes, AFaultInsideAGuardIsReportedWithItsText) {
    RecordingHandler handler;
    SETranslatorScope scope(&handler);
    runGuard(&handler, "", [] { RaiseProcessorFault(FaultCode::AccessViolation); });
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0].category, "Runtime errors");
    EXPECT_EQ(handler.reports[0].description, "Runtime error with code 0xc0000005: Access violation");
}

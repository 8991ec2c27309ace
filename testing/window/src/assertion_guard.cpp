// Compiled into every window test program (tsn_test ... DISPLAY): a toolkit assertion fails the
// test that raised it, instead of showing the toolkit's box, which waits until the test program is
// killed and would end a designer's program with its Stop button.

#include <wx/debug.h>
#include <wx/string.h>

#include <gtest/gtest.h>

namespace tsn::test::window {

namespace {

void failTheTestOnToolkitAssertion(const wxString& file, int line, const wxString& function,
                                   const wxString& condition, const wxString& message) {
    ADD_FAILURE() << "toolkit assertion: " << condition.utf8_string() << " (" << message.utf8_string()
                  << ") at " << file.utf8_string() << ":" << line << " in " << function.utf8_string();
}

// Installed before main, so that it stands before any test starts the toolkit.
const bool toolkitAssertionsFailTests = (wxSetAssertHandler(failTheTestOnToolkitAssertion), true);

} // namespace

} // namespace tsn::test::window

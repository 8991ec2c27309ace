#pragma once
// The toolkit's warnings and criticals (GTK logs them through GLib's structured log) counted
// while a test runs, so that a window test fails on a layout the toolkit complains of. The
// messages still reach the standard error stream as they would without the count.
//
//     tsn::test::window::ToolkitWarnings warnings;
//     ... open and walk the window ...
//     EXPECT_EQ(warnings.count(), 0) << warnings.last();

#include <string>

namespace tsn::test::window {

class ToolkitWarnings {
public:
    // Counts from now on (the count of every live counter goes up together).
    ToolkitWarnings();
    ~ToolkitWarnings();
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

    int count() const;
    // The text of the last one counted, empty when none.
    std::string last() const;
    void reset();

private:
    int start_ = 0;
};

} // namespace tsn::test::window

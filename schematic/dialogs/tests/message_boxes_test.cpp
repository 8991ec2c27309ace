// The message boxes: the platform's answers become the program's numbers, the default button
// and sound of each box, and captions from the string table or the program name.
#include "capture/dialogs/message_boxes.h"

#include "capture/string_table.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <vector>

namespace capture {
namespace {

// Replaces the platform's message box and the sound player with recorders, so each call to a box
// function returns at once with a scripted reply. A test sets the reply, calls the function, then
// compares its answer with the recorded request and sound. Both hooks are global and the recorders
// capture this object, so the destructor puts the old ones back before the vectors go. The program
// name and string table are global too, and the caption test restores the name itself.
struct boxScope {
    std::vector<platform::MessageBoxRequest> boxes;
    std::vector<boxSound> sounds;
    platform::MbResult reply = platform::MbResult::Ok;
    platform::MessageBoxSink oldSink;
    boxSoundPlayer oldPlayer;
    boxScope() {
        oldSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return reply;
        });
        oldPlayer = setBoxSoundPlayer([this](boxSound s) { sounds.push_back(s); });
    }
    ~boxScope() {
        platform::setMessageBoxSink(oldSink);
        setBoxSoundPlayer(oldPlayer);
    }
};

// The id 99999 used below is left out on purpose, to get the case of an id without text.
const resString boxTestStrings[] = {{91001, "First part."}, {91003, "Title"}};

TEST(MessageBoxes, AnswersButtonsAndDefaults) {
    boxScope scope;
    using R = platform::MbResult;
    struct row {
        // All the box functions share this signature, which lets one table drive them.
        int (*box)(const std::string&, const std::string&, int);
        int flag;
        R reply;
        platform::MbButtons buttons;
        int defaultButton;
        int answer;
    };
    // The low 16 bits of the flag count buttons from 1, while the request counts from 0: flag 2
    // gives button 1 and flag 3 gives button 2. Flag 0 gives the first button, and so does 3 on a
    // box with only two buttons.
    const row rows[] = {
        {askYesNo, 0, R::Yes, platform::MbButtons::YesNo, 0, answer::yes},
        {askYesNo, 2, R::No, platform::MbButtons::YesNo, 1, answer::no},
        {askYesNoCancel, 3, R::Cancel, platform::MbButtons::YesNoCancel, 2, answer::cancel},
        {askYesNoCancel, 2, R::No, platform::MbButtons::YesNoCancel, 1, answer::no},
        // The flag is a 16-bit value: 0x10002 is 2.
        {askOkCancel, 0x10002, R::Cancel, platform::MbButtons::OkCancel, 1, answer::cancel},
        {warnOkCancel, 3, R::Ok, platform::MbButtons::OkCancel, 0, answer::ok},
    };
    for (const row& r : rows) {
        scope.reply = r.reply;
        EXPECT_EQ(r.box("Cap", "Text", r.flag), r.answer);
        // back() on an empty vector is undefined, so the test has to stop here if no box was
        // recorded.
        ASSERT_FALSE(scope.boxes.empty());
        EXPECT_EQ(scope.boxes.back().buttons, r.buttons);
        EXPECT_EQ(scope.boxes.back().defaultButton, r.defaultButton);
        EXPECT_EQ(scope.boxes.back().caption, "Cap");
    }
    // Index 5 is the last row, warnOkCancel; its icon is a warning although its sound is still the
    // question.
    EXPECT_EQ(scope.boxes[5].icon, platform::MbIcon::Warning);
    EXPECT_EQ(scope.sounds, std::vector<boxSound>(6, boxSound::question));
}

TEST(MessageBoxes, CaptionsAndStringTableTexts) {
    addResStrings(boxTestStrings);
    boxScope scope;
    const std::string before = boxProgramName();
    setBoxProgramName("Brevane");
    // Caption id 0 stands for the program name, so no string is looked up for it.
    warnOkCancelIds(91001, 0);
    EXPECT_EQ(scope.boxes.back().caption, "Brevane");
    EXPECT_EQ(scope.boxes.back().text, "First part.");
    EXPECT_EQ(scope.boxes.back().icon, platform::MbIcon::Warning);
    askYesNoCancelIds(99999, 91003);
    EXPECT_EQ(scope.boxes.back().caption, "Title");
    EXPECT_EQ(scope.boxes.back().text, "") << "an id without text gives an empty text";
    showWarning("Careful.");
    EXPECT_EQ(scope.boxes.back().caption, "") << "the toolkit's default caption";
    EXPECT_EQ(scope.sounds, (std::vector<boxSound>{boxSound::question, boxSound::question, boxSound::exclamation}));
    setBoxProgramName(before);
}

} // namespace
} // namespace capture

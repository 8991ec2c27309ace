#pragma once
// The program's message boxes: fixed button sets with their icon, default button and sound,
// answering 1 OK, 2 Cancel, 701 Yes and 702 No (callers compare these numbers). The boxes go
// through platform::messageBox, so the toolkit shows them and a scripted or batch sink answers
// them without a display. Errors by message number go through errorReporter
// (capture/error_reporter.h), which also has showInfoText and askYesNoCancelText for C texts.

#include <functional>
#include <string>

namespace capture {

namespace answer {
inline constexpr int ok = 1;
inline constexpr int cancel = 2;
inline constexpr int yes = 701;
inline constexpr int no = 702;
} // namespace answer

// The caption of every box whose caption id is 0. It starts as "Torvy"; the core's start-up
// names the program before any box is shown.
const std::string& boxProgramName();
void setBoxProgramName(const std::string& name);

// The sound a box plays before it is shown.
enum class boxSound { question, information, exclamation };
using boxSoundPlayer = std::function<void(boxSound)>;
// Installs what plays the sounds (none by default); answers the previous one.
boxSoundPlayer setBoxSoundPlayer(boxSoundPlayer player);

// defaultFlag is read as a 16-bit value: 2 makes the second button the default, 3 the third
// (Yes/No/Cancel only); anything else leaves the first.
int askOkCancel(const std::string& caption, const std::string& text, int defaultFlag = 0);
int warnOkCancel(const std::string& caption, const std::string& text, int defaultFlag = 0);
int showInfo(const std::string& caption, const std::string& text);
// No caption: the toolkit's default one.
int showWarning(const std::string& text);
int askYesNo(const std::string& caption, const std::string& text, int defaultFlag = 0);
int askYesNoCancel(const std::string& caption, const std::string& text, int defaultFlag = 0);

// The same boxes with texts from the string table; a caption id of 0 is the program name, a
// text id without text an empty text.
int warnOkCancelIds(int textId, int captionId, int defaultFlag = 0);
int askYesNoCancelIds(int textId, int captionId, int defaultFlag = 0);
int askOkCancelText(const std::string& text, int captionId, int defaultFlag = 0);
int warnOkCancelText(const std::string& text, int captionId, int defaultFlag = 0);
int askYesNoText(const std::string& text, int captionId, int defaultFlag = 0);

} // namespace capture

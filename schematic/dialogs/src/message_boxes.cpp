#include "capture/dialogs/message_boxes.h"

#include "capture/string_table.h"

#include "platform/message_box.h"

#include <cstdint>

namespace capture {

namespace {

std::string& programNameText() {
    static std::string name = "Torvy";
    return name;
}

boxSoundPlayer& soundPlayer() {
    static boxSoundPlayer player;
    return player;
}

// The 0-based default button: flag 2 the second, 3 the third (where there is one).
int defaultButtonOf(int defaultFlag, int buttons) {
    const auto flag = static_cast<uint16_t>(defaultFlag);
    if (flag == 2)
        return 1;
    if (flag == 3 && buttons >= 3)
        return 2;
    return 0;
}

int showBox(const std::string& caption, const std::string& text, platform::MbButtons buttons,
            platform::MbIcon icon, int defaultButton, const boxSound* sound) {
    if (sound && soundPlayer())
        soundPlayer()(*sound);
    platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    request.defaultButton = defaultButton;
    switch (platform::messageBox(request)) {
    case platform::MbResult::Yes:
        return answer::yes;
    case platform::MbResult::No:
        return answer::no;
    case platform::MbResult::Cancel:
        return answer::cancel;
    case platform::MbResult::Ok:
        return answer::ok;
    case platform::MbResult::Abort:
    case platform::MbResult::Retry:
    case platform::MbResult::Ignore:
        break;
    }
    return 0;
}

std::string captionOf(int captionId) {
    return captionId == 0 ? boxProgramName() : std::string(resText(captionId));
}

constexpr boxSound question = boxSound::question;
constexpr boxSound information = boxSound::information;
constexpr boxSound exclamation = boxSound::exclamation;

} // namespace

const std::string& boxProgramName() {
    return programNameText();
}

void setBoxProgramName(const std::string& name) {
    programNameText() = name;
}

boxSoundPlayer setBoxSoundPlayer(boxSoundPlayer player) {
    boxSoundPlayer old = std::move(soundPlayer());
    soundPlayer() = std::move(player);
    return old;
}

int askOkCancel(const std::string& caption, const std::string& text, int defaultFlag) {
    return showBox(caption, text, platform::MbButtons::OkCancel, platform::MbIcon::Question,
                   defaultButtonOf(defaultFlag, 2), &question);
}

int warnOkCancel(const std::string& caption, const std::string& text, int defaultFlag) {
    return showBox(caption, text, platform::MbButtons::OkCancel, platform::MbIcon::Warning,
                   defaultButtonOf(defaultFlag, 2), &question);
}

int showInfo(const std::string& caption, const std::string& text) {
    return showBox(caption, text, platform::MbButtons::Ok, platform::MbIcon::Information, 0, &information);
}

int showWarning(const std::string& text) {
    return showBox({}, text, platform::MbButtons::Ok, platform::MbIcon::Warning, 0, &exclamation);
}

int askYesNo(const std::string& caption, const std::string& text, int defaultFlag) {
    return showBox(caption, text, platform::MbButtons::YesNo, platform::MbIcon::Question,
                   defaultButtonOf(defaultFlag, 2), &question);
}

int askYesNoCancel(const std::string& caption, const std::string& text, int defaultFlag) {
    return showBox(caption, text, platform::MbButtons::YesNoCancel, platform::MbIcon::Question,
                   defaultButtonOf(defaultFlag, 3), &question);
}

int warnOkCancelIds(int textId, int captionId, int defaultFlag) {
    return warnOkCancel(captionOf(captionId), resText(textId), defaultFlag);
}

int askYesNoCancelIds(int textId, int captionId, int defaultFlag) {
    return askYesNoCancel(captionOf(captionId), resText(textId), defaultFlag);
}

int askOkCancelText(const std::string& text, int captionId, int defaultFlag) {
    return askOkCancel(captionOf(captionId), text, defaultFlag);
}

int warnOkCancelText(const std::string& text, int captionId, int defaultFlag) {
    return warnOkCancel(captionOf(captionId), text, defaultFlag);
}

int askYesNoText(const std::string& text, int captionId, int defaultFlag) {
    return askYesNo(captionOf(captionId), text, defaultFlag);
}

} // namespace capture

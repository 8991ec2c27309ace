#include "pcb/dialogs/layout_dialog.h"

#include "platform/process.h"

#include <algorithm>
#include <cctype>

namespace pcb::dialogs {

long long leadingDigits(const std::string& text) {
    const size_t first = text.find_first_of("0123456789");
    if (first == std::string::npos)
        return 0;
    long long n = 0;
    for (size_t i = first; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < (1LL << 58); ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

int compareCellTexts(const std::string& a, const std::string& b, bool numeric) {
    if (numeric) {
        const long long x = leadingDigits(a), y = leadingDigits(b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool LayoutDialogHost::openDocument(const std::string& target) {
    return platform::openWithDefaultProgram(target);
}

int ScriptedLayoutDialogHost::runModal(LayoutDialog& dialog) {
    shown.push_back(dialog.caption());
    dialog.OnInitDialog();
    if (dialog.confirmAtOnce) {
        dialog.confirmAtOnce = false;
        if (dialog.OnOK())
            return ResultOk;
    }
    dialog.OnPageChanged(dialog.firstPage());
    if (scripts.empty()) {
        dialog.OnCancel();
        return ResultCancel;
    }
    Script script = std::move(scripts.front());
    scripts.pop_front();
    return script(dialog);
}

bool ScriptedLayoutDialogHost::askYesNo(const std::string& text) {
    questions.push_back(text);
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

std::optional<std::string> ScriptedLayoutDialogHost::chooseFolder(const std::string& title) {
    questions.push_back(title);
    if (folders.empty())
        return std::nullopt;
    std::string chosen = std::move(folders.front());
    folders.pop_front();
    return chosen;
}

int ScriptedLayoutDialogHost::showPrintPreview(const PrintPreview& pages) {
    ++previews;
    if (previewed)
        previewed(pages);
    if (previewAnswers.empty())
        return PreviewClosed;
    const int answer = previewAnswers.front();
    previewAnswers.pop_front();
    return answer;
}

int press(LayoutDialog& dialog, int id) {
    if (id == IdOk)
        return dialog.OnOK() ? ResultOk : 0;
    if (id == IdCancel)
        return dialog.OnCancel() ? ResultCancel : 0;
    dialog.OnCommand(id);
    return dialog.endResult;
}

void showPage(LayoutDialog& dialog, int index) {
    dialog.OnPageChanged(index);
}

void click(LayoutDialog& dialog, int id, const std::vector<int>& group) {
    if (group.empty())
        dialog.controls.check(id, !dialog.controls.checked(id));
    else
        dialog.controls.checkRadio(group, id);
    dialog.OnCommand(id);
}

} // namespace pcb::dialogs

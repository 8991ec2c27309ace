/*
 * Stands in for a user: it records each prompt or menu, then answers from queues, oldest first; an
 * empty queue gives an empty name or 0.
 */
#include "pcb/shell/shell_host.h"

namespace pcb {

std::string ScriptedShellHost::promptFile(const FilePrompt& prompt) {
    prompts.push_back(prompt);
    if (fileAnswers.empty())
        return {};
    std::string answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int ScriptedShellHost::popupMenu(const ContextMenu& menu, int32_t, int32_t) {
    menus.push_back(menu);
    if (menuAnswers.empty())
        return 0;
    const int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

} // namespace pcb

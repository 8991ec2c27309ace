#pragma once
// The HTML view of a Messages pane tab: its messages as one page, newest first, errors in red,
// warnings in black; a message that names a place in a design is a link ("msg:<row>") whose
// click runs the message's command and selects the item found at that place. Every text that
// comes from a design or a file is escaped, so a name holding '<' or '&' shows as itself.

#include <optional>
#include <string>
#include <string_view>

namespace capture {

namespace shell {
struct msgGrid;
struct msgRecord;
} // namespace shell

inline constexpr int kMsgErrorColour = 0xC80000;
inline constexpr int kMsgWarningColour = 0x000000;

// '<', '>', '&', '"' and '\'' as entities; control characters other than tab dropped; bytes
// that are not UTF-8 shown as the replacement character.
std::string escapeHtml(std::string_view text);
// The fragment of one message: "<A href=\"msg:<row>\">" (or "<A>" without a place), the text in
// its colour, "</A><br>".
std::string messageFragment(const shell::msgRecord& record, int row);
// The whole page of a tab, newest message first.
std::string messagesHtml(const shell::msgGrid& grid);
// The row a link names, or -1 for any other link.
int messageLinkRow(std::string_view href);

// The place a message's command names: "GOTO "<design>" X=<x> Y=<y> PAGE=<page> ...".
struct messagePlace {
    std::string design;
    int x = 0, y = 0, page = 0;
};
std::optional<messagePlace> messagePlaceOf(std::string_view command);

} // namespace capture

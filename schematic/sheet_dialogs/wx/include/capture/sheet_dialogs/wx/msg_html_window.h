#pragma once
// The window of forward annotation's messages control: the messages page (`CMsgHtmlView`)
// shown as HTML in the toolkit's HTML view.

namespace capture::wxui {

// Registers the window for the messages control's kind ("msgHtmlView").
void installMessagesWindow();

} // namespace capture::wxui

#pragma once
// The engine's messages: information and question boxes (silent in batch runs), the prompt
// line of the current engine window, status texts and timed status boxes, the busy box, the
// keyboard poll of long loops (ESC), and the progress count of the design clean-up. Every box
// goes through the host (host.h).

#include <cstdint>
#include <string>
#include <string_view>

namespace pcb {

// The text of a catalogue message: LAYOUT.CTL's text when it has the number, else the engine's
// own wording of it, else "Msg #%u (undefined)".
std::string engineText(int id);

// Whether the batch switch (-b) is on.
bool batchRun();

void UMessageInfo(std::string_view text);
int UAskOkCancel(std::string_view text);
int UAskYesNo(std::string_view text);
void UBeep();

// Set by ESC or a cancelled busy box; cleared only by AskInterruptReset.
extern int32_t interruptFlag;
void AskInterruptReset();
// 27 the first poll after ESC, then 1 until the reset; 0 otherwise.
int AskInterrupt();
// As AskInterrupt; the zoom keys stop a redraw as ESC does.
int AskPaintInterrupt();

void UBusyOpen(std::string_view title, int withCancel);
void UBusyClose();
void UBusySetText(std::string_view text);
// The busy box's Cancel button.
void UBusyCancelled();

uint32_t UStatusShow(std::string_view text);
uint32_t UStatusBeepTimed(unsigned int seconds, std::string_view text);
void USetPrompt(std::string_view text);

void ProgressBegin(int total);
void ProgressStep(int current);
void ProgressEnd();

} // namespace pcb

// The work the companion-program control hands to the other programs of the line: files to
// open, the model editor's parts, the waveform viewer's windows, the stimulus editor, the PLD
// synthesis program, the text editor and the program's own back annotation.
#include "capture/companion/ipc_sched.h"

#include "capture/companion/link.h"

namespace capture {

namespace {

// These values must match the bits in the table that programOfBit searches.
constexpr int kModelEditor = 32;
constexpr int kStimulusEditor = 16;
constexpr int kTextEditor = 4096;

// The registration name of a program's bit, or null.
const char* programName(int bit, const std::string& simulator) {
    // The simulator setting matters only for bit 1, where it picks one of several entries.
    const companion::companionProgram* p = companion::programOfBit(bit, simulator);
    return p ? p->name : nullptr;
}

// Fields are sent one to a line, so a line end inside one would split it in two. Blanks and empty
// fields pass, unlike in requestToken, because no quoting is needed here.
bool travels(const std::string& field) {
    return field.find_first_of("\"\r\n") == std::string::npos;
}

} // namespace

// Sends the words on the first line and each field on a line of its own: "Part Copy" with part,
// source and target makes four lines. Every field is checked before handOn is called, so one unfit
// field means that nothing is sent or recorded, and lastReply_ keeps its earlier value.
bool ipcSched::sendFields(const char* program, const std::string& words,
                          const std::vector<std::string>& fields) {
    if (!program) {
        lastError_ = "no companion program of that kind";
        return false;
    }
    std::string text = words + "\n";
    for (const std::string& f : fields) {
        if (!travels(f)) {
            lastError_ = "\"" + f.substr(0, 40) + "\" cannot be handed on";
            return false;
        }
        text += f + "\n";
    }
    return handOn(program, text);
}

// Returns 0 when the request was delivered and 1 otherwise, the reverse of the bool that
// sendFields gives.
int ipcSched::openFileInProgram(const std::string& file, int bit) {
    return sendFields(programName(bit, settings.simulator), "File Open", {file}) ? 0 : 1;
}

int ipcSched::openLibraryInProgram(const std::string& library, int bit) {
    return sendFields(programName(bit, settings.simulator), "Library Open", {library}) ? 0 : 1;
}

int ipcSched::getPartInModelEditor(const std::string& part, int bit) {
    // With any other bit the && stops before sendFields, so 1 comes back without a new lastError_.
    return bit == kModelEditor && sendFields(programName(bit, settings.simulator), "Part Get", {part}) ? 0
                                                                                                       : 1;
}

int ipcSched::copyPartInModelEditor(const std::string& part, const std::string& source,
                                    const std::string& target, int bit) {
    return bit == kModelEditor &&
                   sendFields(programName(bit, settings.simulator), "Part Copy", {part, source, target})
               ? 0
               : 1;
}

int ipcSched::createPartInModelEditor(const std::string& part, int bit) {
    return bit == kModelEditor && sendFields(programName(bit, settings.simulator), "Part Create", {part}) ? 0
                                                                                                          : 1;
}

int ipcSched::requestBackAnnotation(const std::string& schematic, const std::string& format,
                                    const std::string& file) {
    // The format stands unquoted in the request, so a blank in it would shift the fields after it.
    // The two paths travel in quotes and may hold blanks, but neither quotes nor line ends.
    if (!ownLink_ || schematic.empty() || format.empty() || file.empty() || !travels(schematic) ||
        !travels(file) || format.find_first_of(" \t\"\r\n") != std::string::npos)
        return 1;
    const std::string request = "BackAnnotate \"" + schematic + "\" " + format + " \"" + file + "\"";
    // This request goes through ownLink_ and not through handOn, so it has to be noted here;
    // lastError_ and lastReply_ stay as they were.
    noteHandedOn(request);
    return ownLink_->post(request) ? 0 : 1;
}

bool ipcSched::openInWaveformViewer(const std::string& dataFile, bool allSections) {
    return sendFields(programName(2, settings.simulator), allSections ? "File Open All" : "File Open",
                      {dataFile});
}

bool ipcSched::closeInWaveformViewer(const std::string& dataFile) {
    return sendFields(programName(2, settings.simulator), "File Close", {dataFile});
}

bool ipcSched::selectWaveformWindow(const std::string& dataFile) {
    // An empty name is turned down before sending, as travels would let it pass.
    return !dataFile.empty() && sendFields(programName(2, settings.simulator), "Window Select", {dataFile});
}

bool ipcSched::restoreWaveformDisplay(const std::string& session) {
    // An empty session name is replaced by the fixed words "LAST SESSION", so the field line is
    // not blank.
    return sendFields(programName(2, settings.simulator), "Display Restore",
                      {session.empty() ? std::string("LAST SESSION") : session});
}

bool ipcSched::programHoldsFile(int bit, const std::string& file) {
    // lastReply_ is looked at only after a delivered request, so an answer left from an earlier
    // call cannot count. False therefore means either that the file is not held or that the
    // program could not be asked.
    return sendFields(programName(bit, settings.simulator), "File Has", {file}) && lastReply_ == "1";
}

bool ipcSched::programHoldsModified(int bit, const std::string& file) {
    return sendFields(programName(bit, settings.simulator), "File Modified", {file}) && lastReply_ == "1";
}

bool ipcSched::saveInProgram(int bit, const std::string& file) {
    return sendFields(programName(bit, settings.simulator), "File Save", {file});
}

bool ipcSched::stimulusEditorHasFile(const std::string& file) {
    return programHoldsFile(kStimulusEditor, file);
}

bool ipcSched::saveAndCloseInStimulusEditor(const std::string& file) {
    return sendFields(programName(kStimulusEditor, settings.simulator), "File SaveClose", {file});
}

bool ipcSched::openStimulusFile(const std::string& file, const std::string& commandLine) {
    // Gives 0 at once if the editor is already registered, and otherwise only after it has
    // registered, so the request below has a receiver.
    if (startProgram(commandLine, kStimulusEditor) != 0)
        return false;
    return sendFields(programName(kStimulusEditor, settings.simulator), "File Open", {file});
}

bool ipcSched::editStimulus(const std::string& name, int width, const std::string& kind,
                            const std::string& file, bool digital, const std::string& commandLine) {
    if (startProgram(commandLine, kStimulusEditor) != 0)
        return false;
    // The width travels as decimal text, so a width of 4 for a digital stimulus ends up as the
    // lines name, 4, kind, file and "Digital" below the words.
    return sendFields(programName(kStimulusEditor, settings.simulator), "Stimulus Edit",
                      {name, std::to_string(width), kind, file, digital ? "Digital" : "Analog"});
}

// Works on the same batch_ and batchOpen_ as the trace batches, so a stimulus batch and a trace
// batch cannot be open side by side.
void ipcSched::endStimulusBatch() {
    if (batchOpen_ && !batch_.empty())
        handOn(programName(kStimulusEditor, settings.simulator), batch_ + "OK\n");
    batch_.clear();
    batchOpen_ = false;
}

bool ipcSched::pldCompile(const std::vector<std::string>& designs, const std::string& database, int flag) {
    // The two fixed fields come first and the designs after them, so the number of designs can
    // vary: two designs make four fields.
    std::vector<std::string> fields{database, std::to_string(flag)};
    fields.insert(fields.end(), designs.begin(), designs.end());
    return sendFields(programName(2048, settings.simulator), "Compile", fields);
}

bool ipcSched::pldAbort(const std::string& design) {
    return sendFields(programName(2048, settings.simulator), "Abort", {design});
}

int ipcSched::showInTextEditor(const std::string& commandLine, const std::string& file, unsigned line) {
    if (commandLine.empty())
        return startProgram(commandLine, kTextEditor); // the missing command line's message
    // The name is put in double quotes on the command line below, where a quote inside it would
    // end the argument early. Nothing has been started when this returns.
    if (!travels(file)) {
        if (onError)
            onError(companion::kNotConnected, file);
        return companion::kNotConnected;
    }
    return startProgram(commandLine + " \"" + file + "\" /G" + std::to_string(line), kTextEditor);
}

} // namespace capture

/*
 * Finds a companion program by its bit and starts it when it is not yet registered. startProgram
 * takes the table entry from programOfBit, asks findCompanionApp for a running instance, and
 * otherwise runs the arguments that startArguments builds from the command line. It then polls
 * until the name is registered, the process ends or the wait runs out.
 */
#include "capture/companion/program_control.h"

#include "capture/companion/link.h"
#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <strings.h>
#include <sys/wait.h>
#include <thread>

namespace capture::companion {

namespace {

// Bit 1 is not in this table: programOfBit picks its entry from the three below by the simulator
// setting.
const companionProgram kPrograms[] = {
    {2, 0, "Ulvic", "ULVICCMD", "ulvic.exe"},
    {8, 5, "Travene", "TRAVENECMD", "travene.exe"},
    {16, 2, "Nuvik", "NUVIKCMD", "nuvik.exe"},
    {32, 6, "Moxil", "MOXILCMD", "moxil.exe"},
    {256, 3, "Kestrin", "KESTRINCMD", "kestrin.exe /FT/RC"},
    {512, 7, "Wendaro", "WENDAROCMD", ""},
    {2048, 4, "Zelvo", "ZELVOCMD", "zelvo.exe"},
    {4096, 8, "TEXTEDIT", "TEXTEDITCMD", ""},
    {8192, 9, "XNF2VR", "XNF2VRCMD", "xnf2vr.exe"},
};
const companionProgram kJorvex{1, 1, "Jorvex", "JORVEXCMD", "jorvex.exe"};
const companionProgram kZuduzi{1, 1, "Zuduzi", "ZUDUZICMD", "zuduzi.exe"};
const companionProgram kZuduziAD{1, 1, "ZuduziAD", "ZUDUZIADCMD", "zuduziad.exe"};

} // namespace

const companionProgram* programOfBit(int bit, const std::string& simulatorSetting) {
    if (bit == 1) {
        if (strcasecmp(simulatorSetting.c_str(), "JORVEX") == 0)
            return &kJorvex;
        if (strcasecmp(simulatorSetting.c_str(), "ZUDUZI") == 0)
            return &kZuduzi;
        // Any other setting, an empty one included, ends here.
        return &kZuduziAD;
    }
    for (const companionProgram& p : kPrograms)
        if (p.bit == bit)
            return &p;
    return nullptr;
}

std::vector<std::string> splitCommandLine(const std::string& commandLine) {
    return splitQuoted(commandLine, true);
}

std::vector<std::string> startArguments(const std::string& commandLine, const startSettings& settings) {
    std::vector<std::string> args = splitCommandLine(commandLine);
    if (args.empty() || settings.inifile.empty())
        return args;
    // Starts at 1 because the first argument is the program itself. An argument that merely begins
    // with "-i" or "-I" counts, so a file name joined to the option also keeps the setting from
    // being added.
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].size() >= 2 && args[i][0] == '-' && (args[i][1] == 'i' || args[i][1] == 'I'))
            return args;
    args.push_back("-i");
    args.push_back(settings.inifile);
    return args;
}

int startProgram(const std::string& commandLine, int bit, const startSettings& settings,
                 const errorSink& error) {
    const companionProgram* program = programOfBit(bit, settings.simulator);
    if (!program)
        return 0;
    // A registered program is not started twice. The text editor is exempt, because its file comes
    // on the command line of each start.
    if (bit != 4096 && findCompanionApp(program->name))
        return 0;
    const std::vector<std::string> args = startArguments(commandLine, settings);
    if (args.empty()) {
        if (error)
            error(kNoCommandLine, program->name);
        return kNotConnected;
    }
    platform::ProcessOptions options;
    options.wait = false;
    const platform::ProcessResult started = platform::runProcess(args, options);
    auto fail = [&]() {
        if (error)
            error(kNotConnected, args.front());
        return kNotConnected;
    };
    if (!started.started)
        return fail();
    // The translator and the text editor take their work on the command line: no wait.
    if (bit == 8192 || bit == 4096) {
        platform::reapWhenEnded(started.pid);
        return 0;
    }
    // waitForApp is in seconds: 2 gives 2000 ms.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(settings.waitForApp * 1000));
    for (;;) {
        // Looked up before the deadline is tested, so even a wait of 0 gets one look.
        if (findCompanionApp(program->name)) {
            platform::reapWhenEnded(started.pid);
            return 0;
        }
        int status = 0;
        // waitpid has collected the ended child here, so this way out does not call reapWhenEnded,
        // unlike the others in the loop.
        if (::waitpid(started.pid, &status, WNOHANG) == started.pid)
            return fail(); // ended without registering
        if (std::chrono::steady_clock::now() >= deadline) {
            platform::reapWhenEnded(started.pid);
            return fail();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace capture::companion

// The fatal errors of the ratsnest and the texts the engine reports with them, in one table.
// Misuse by calling code and impossible states end the process through the library's fatal
// path; what a design can cause is logged or answered with a result instead.
#pragma once

#include <cstdint>

namespace boarddb::rats {

namespace err {
// Segment method.
inline constexpr int32_t SegReconnNoDb = 5234231;
inline constexpr int32_t ReconnNetNoDb = 5234261;
inline constexpr int32_t SegAddNoDb = 5234201;
inline constexpr int32_t SegGetNoDb = 5234204;
inline constexpr int32_t DistanceNoDb = 5235201;
inline constexpr int32_t SegAddNet = 5234049; // net id outside 0..net count
inline constexpr int32_t SegGetNet = 5234086; // net outside 1..net count
inline constexpr int32_t SegGetNoTable = 5234087;
inline constexpr int32_t SegGetNodeType = 5234083;
inline constexpr int32_t CollectNodeType = 5234079;
inline constexpr int32_t CollectNoTable = 5234077;
inline constexpr int32_t ReturnLooseNoTable = 5234057;
inline constexpr int32_t ActivateNodeType = 5234042;
inline constexpr int32_t ChainNet = 5234019; // net outside 1..net count
inline constexpr int32_t ChainNodeKind = 5234031;
inline constexpr int32_t ConvertedTooFew = 5234028; // fewer converted connections than pads - 1
inline constexpr int32_t WrittenTooFew = 5234020;   // fewer connections written than pads - 1
inline constexpr int32_t CandidateIndex = 5235024;
inline constexpr int32_t ViaPadShape = 5236038;
inline constexpr int32_t ObsSegNoTable = 5244000; // obstacles from segments without a segment table // a via pad shape other than round or square
// Daisy chains.
inline constexpr int32_t NotHighSpeed = 5237022;
inline constexpr int32_t ValidityNotPadA = 5237014;
inline constexpr int32_t ValidityNotPadB = 5237015;
// The minimum-connection engine's own fatal report.
inline constexpr int32_t Engine = 5239001;
} // namespace err

// Texts of the engine's fatal report (code err::Engine).
enum class EngineFault {
    OutOfMemory,      // with the allocation site
    OutOfMemoryQuads, // with the allocation site
    SourceChain,      // a source chain that does not end in a pad
    TargetChain,      // a target chain that does not end in a pad
};

struct EngineFaultText {
    EngineFault fault;
    const char* text;
};
inline constexpr EngineFaultText kEngineFaultTexts[] = {
    {EngineFault::OutOfMemory, "Out of Memory allocating subnets at( %d ).\n"},
    {EngineFault::OutOfMemoryQuads, "out of memory allocating quads at( %d ).\n"},
    {EngineFault::SourceChain, "Internal error1 tracing route chain.\n"},
    {EngineFault::TargetChain, "Internal error2 tracing route chain.\n"},
};

// Ends the process with the engine's report: code err::Engine and the fault's text.
[[noreturn]] void engineFault(EngineFault fault, int32_t site = 0);
// Ends the process with a code and a value (ComErrInt).
[[noreturn]] void ratsFatal(int32_t code, int32_t value);

} // namespace boarddb::rats

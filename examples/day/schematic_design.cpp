#include "schematic_design.h"

namespace tsn::day {

const dayDesign& design() {
    static const dayDesign d{
        // The connector (pins 1 to 4 down its right side: the amplifier's output, its input,
        // the supply in, ground), the regulator and its two capacitors, the amplifier with its
        // input, feedback, bias and output resistors.
        {{"CONN4", 40, 100},
         {"REG3", 140, 180},
         {"C", 70, 230},
         {"C", 230, 230},
         {"LM358", 400, 100},
         {"R", 120, 110},
         {"R", 400, 40},
         {"R", 300, 160},
         {"R", 380, 200},
         {"R", 500, 110},
         {"GND", 50, 270},
         {"VCC", 230, 160},
         {"VCC", 300, 140}},
        // Wires: every join is at a wire's end.
        {{40, 100, 60, 100},   {60, 100, 60, 20},    {40, 110, 120, 110},  {160, 110, 160, 20},
         {40, 120, 70, 120},   {70, 120, 70, 180},   {70, 180, 140, 180},  {70, 180, 70, 230},
         {40, 130, 50, 130},   {50, 130, 50, 270},   {110, 230, 110, 270}, {50, 270, 110, 270},
         {110, 270, 170, 270}, {170, 270, 270, 270}, {270, 270, 420, 270}, {170, 200, 170, 270},
         {200, 180, 230, 180}, {230, 160, 230, 180}, {230, 180, 230, 230}, {270, 230, 270, 270},
         {300, 140, 300, 160}, {340, 160, 380, 160}, {380, 160, 380, 200}, {380, 120, 380, 160},
         {400, 120, 380, 120}, {420, 200, 420, 270}, {370, 100, 370, 20},  {370, 100, 400, 100},
         {400, 100, 400, 40},  {440, 40, 480, 40},   {480, 40, 480, 110},  {460, 110, 480, 110},
         {480, 110, 500, 110}, {540, 110, 560, 110}, {560, 110, 560, 20}},
        // The bus the amplifier's input and output take to the connector.
        {{50, 20, 580, 20}},
        {{250, 20, "S[0-1]"}, {160, 60, "S0"}, {370, 60, "S0"}, {60, 60, "S1"}, {560, 60, "S1"}},
    };
    return d;
}

std::vector<std::string> expectedNets() {
    // Packaging numbers the parts from left to right: U1 the regulator, U2 the amplifier, R1 the
    // input resistor, R2 and R3 the bias divider, R4 the feedback, R5 the output resistor.
    return {
        "C1.1 J1.3 U1.1",                // the supply in
        "C1.2 C2.2 J1.4 R3.2 U1.2 U2.4", // ground, the amplifier's by its power pin
        "C2.1 R2.1 U1.3 U2.8",           // the regulated supply, likewise
        "J1.1 R5.2",                     // the output through the bus (S1)
        "J1.2 R1.1",                     // the input
        "R1.2 R4.1 U2.2",                // the inverting input through the bus (S0)
        "R2.2 R3.1 U2.3",                // the bias
        "R4.2 R5.1 U2.1",                // the amplifier's output
    };
}

std::vector<std::string> expectedComponents() {
    return {"C1 C0805", "C2 C0805", "J1 CONN4", "R1 R0805", "R2 R0805",
            "R3 R0805", "R4 R0805", "R5 R0805", "U1 TO220", "U2 DIP8"};
}

} // namespace tsn::day

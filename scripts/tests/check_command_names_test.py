#!/usr/bin/env python3
"""What check-command-names counts as a bare command number, and what it leaves alone: case
labels, braced command tables, rows with a text and context menu items are counted; message catalogues (even one
with a separator row), lists of widths or bounds, hex colours, limits, other numbered calls and
names are not. The folder walk leaves tests and the header of names out."""

import importlib.machinery
import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parent.parent / "check-command-names"
loader = importlib.machinery.SourceFileLoader("check_command_names", str(SCRIPT))
module_description = importlib.util.spec_from_loader("check_command_names", loader)
check = importlib.util.module_from_spec(module_description)
loader.exec_module(check)

CASES = [
    # (what, source, numbers counted)
    ("a case label", "switch (c) { case 30026: break; case cmd::Pick: break; }", [30026]),
    ("a case label in a comment or a text", 'int f() { return 0; } // case 30026:\nconst char* t = "case 30026:";', []),
    ("a braced command table", "const int allowed[] = {32797, 32801, ui::SelectGate};", [32797, 32801]),
    ("pairs of engine command and UI id", "Pairs p = {{30026, 32813}, {30268, 0}};", [30026, 32813, 30268]),
    ("a menu row with its text", '{296, {{32892, "Unplace Board"}, {0, ""}, {32933, "Unplace Part"}}}', [32892, 32933]),
    ("a ribbon button call", 'E e = large(32797, "Move", 3);', [32797]),
    ("context menu items", "host().contextMenuAdd(34442); UContextMenuAddSwitch(30432, on);", [34442, 30432]),
    ("a message catalogue", '{ {30065, "Drag is not used."}, {51046, "A via cannot be added here."} }', []),
    ("widths and bounds", "int w[] = {15000, 30000, 33000}; int16_t t[] = {30001, -30001};", []),
    ("hex colours and limits", "uint32_t c[] = {0x008000, 0x00c000}; int m[] = {32000, 32767};", []),
    ("a fatal error's number", 'UFatalError(32908, "Cannot find LAYOUT.CTL");', []),
    ("a comparison and a call", "if (command == 30954) send(30026);", []),
    ("a name's definition", "enum E { A = 30832, B = 30834 }; constexpr int K = 34502;", []),
    ("numbers outside the ranges", "switch (a) { case 5400: case 10800: break; } int r[] = {1059, 7161};", []),
]


class CheckCommandNames(unittest.TestCase):
    def test_cases(self):
        for what, source, counted in CASES:
            with self.subTest(what=what):
                self.assertEqual([n for _, n, _ in check.bare_numbers(source)], counted)

    def test_schematic_numbers_have_ranges_of_their_own(self):
        ranges = check.FOLDER_RANGES["schematic"]
        source = 'switch (c) { case 5124: case 33193: break; } Row r[] = {{29170, "Continue?"}};'
        self.assertEqual([n for _, n, _ in check.bare_numbers(source, ranges)], [5124, 33193])

    def test_lines_name_where_the_number_stands(self):
        found = check.bare_numbers("int a;\nswitch (c) {\ncase 30026:\n    break;\n}\n")
        self.assertEqual(found, [(3, 30026, "case label")])

    def test_folders_leave_tests_and_the_names_out(self):
        with tempfile.TemporaryDirectory() as root:
            base = Path(root)
            files = {
                "layout/src/view.cpp": "void f(int c) { switch (c) { case 30026: break; } }\n",
                "layout/tests/view_test.cpp": "int x[] = {30026, 30028};\n",
                "layout/engine/include/pcb/commands.h": "int y[] = {30026};\n",
            }
            for rel, text in files.items():
                (base / rel).parent.mkdir(parents=True, exist_ok=True)
                (base / rel).write_text(text)
            saved = Path.cwd()
            try:
                import os

                os.chdir(base)
                walked = [p.as_posix() for p in check.product_files("layout")]
            finally:
                os.chdir(saved)
            self.assertEqual(walked, ["layout/src/view.cpp"])


if __name__ == "__main__":
    sys.exit(unittest.main())

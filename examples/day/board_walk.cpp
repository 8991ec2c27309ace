// The designer's day, step 3: NimbPCB opens the board the forward step left beside its outline,
// and the designer places three parts by hand (picked, carried, turned with R, dropped with a
// click) and the rest with Autoplace, and holds every part in a drag box; routes two
// connections by hand from pad to pad, one with a bend, one through a via with a width change
// and a step taken back with Ctrl+Z; autoroutes the rest; pours a ground plane with the Copper
// Pour tool's clicks; runs the rule check from the ribbon and clears its markers; saves with
// Ctrl+S. The saved board is read by readers outside the suite: the placement check, and
// day_board.py for overlaps, routes, the nets against the layout netlist and the copper's
// clearances (shapely).
#include "day_walk.h"
#include "program_hand.h"

#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/shape_sheet.h"
#include "pcb/dialogs/track_width.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <sstream>

namespace pcb::wxui {
namespace {

namespace day = tsn::day;

struct Part {
    std::string name;
    int32_t x = 0, y = 0, rot = 0;
};
struct Conn {
    int id = 0;
    std::string net;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool routed = false;
    int vias = 0;
    std::string widths;
    double length() const { return std::hypot(double(x2 - x1), double(y2 - y1)); }
};
struct Pad {
    std::string name, net;
    int32_t x = 0, y = 0;
};
// The board as day_board.py lists it.
struct Listed {
    std::vector<Pad> pads;
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    bool outline = false;
    std::vector<Part> parts;
    std::vector<Conn> conns;
    std::vector<std::string> pours; // "NET LAYER"
};

tsn::test::ToolResult reader(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {tsn::test::pythonProgram(), TSN_DAY_BOARD_READER};
    argv.insert(argv.end(), args.begin(), args.end());
    return tsn::test::runTool(argv);
}

Listed listBoard() {
    const auto r = reader({"list", day::boardFile().string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    Listed b;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string what;
        in >> what;
        if (what == "outline") {
            in >> b.left >> b.bottom >> b.right >> b.top;
            b.outline = true;
        } else if (what == "part") {
            Part p;
            in >> p.name >> p.x >> p.y >> p.rot;
            b.parts.push_back(p);
        } else if (what == "conn") {
            Conn c;
            int routed = 0;
            in >> c.id >> c.net >> c.x1 >> c.y1 >> c.x2 >> c.y2 >> routed >> c.vias >> c.widths;
            c.routed = routed != 0;
            b.conns.push_back(c);
        } else if (what == "pad") {
            Pad p;
            in >> p.name >> p.x >> p.y >> p.net;
            b.pads.push_back(p);
        } else if (what == "pour") {
            std::string net, layer;
            in >> net >> layer;
            b.pours.push_back(net + " " + layer);
        }
    }
    return b;
}

std::string placedCheck() {
    return tsn::test::runTool({tsn::test::pythonProgram(), TSN_PLACED_BOARD_CHECK, day::boardFile().string()})
        .output;
}

const Part* partNamed(const Listed& b, const std::string& name) {
    for (const Part& p : b.parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

// The ground net: the net the shipped libraries' power symbols name, else the net with the most
// connections.
std::string groundNet(const Listed& b) {
    std::map<std::string, int> counts;
    for (const Conn& c : b.conns)
        ++counts[c.net];
    for (const char* name : {"GND", "0", "AGND", "DGND"})
        if (counts.count(name))
            return name;
    std::string most;
    for (const auto& [net, n] : counts)
        if (most.empty() || n > counts[most])
            most = net;
    return most;
}

// Where the designer clicks a route: points of the board, and the stretches between them.
struct P {
    int32_t x = 0, y = 0;
};
using Stretch = std::pair<P, P>;

double pointToStretch(P p, Stretch s) {
    const double dx = s.second.x - s.first.x, dy = s.second.y - s.first.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - s.first.x) * dx + (p.y - s.first.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (s.first.x + t * dx), p.y - (s.first.y + t * dy));
}
double side(P a, P b, P c) {
    return double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x);
}
double stretchGap(Stretch a, Stretch b) {
    if (side(a.first, a.second, b.first) * side(a.first, a.second, b.second) < 0 &&
        side(b.first, b.second, a.first) * side(b.first, b.second, a.second) < 0)
        return 0;
    return std::min({pointToStretch(a.first, b), pointToStretch(a.second, b), pointToStretch(b.first, a),
                     pointToStretch(b.second, a)});
}

// A route the designer would draw: every stretch inside the outline, clear of the pads of other
// nets and of the stretches already routed by hand.
bool clearRoute(const Listed& b, const std::string& net, const std::vector<P>& clicks,
                const std::vector<Stretch>& taken) {
    constexpr double PadGap = 5000, TrackGap = 3500, Margin = 4000;
    for (const P& p : clicks)
        if (p.x < b.left + Margin || p.x > b.right - Margin || p.y < b.bottom + Margin ||
            p.y > b.top - Margin)
            return false;
    // A click on a pad, even one of the route's own net, ends the route there.
    for (size_t i = 1; i + 1 < clicks.size(); ++i)
        for (const Pad& pad : b.pads)
            if (std::hypot(double(pad.x - clicks[i].x), double(pad.y - clicks[i].y)) < PadGap)
                return false;
    for (size_t i = 0; i + 1 < clicks.size(); ++i) {
        const Stretch s{clicks[i], clicks[i + 1]};
        if (std::hypot(double(s.second.x - s.first.x), double(s.second.y - s.first.y)) < 3000)
            return false;
        for (const Pad& pad : b.pads)
            if (pad.net != net && pointToStretch({pad.x, pad.y}, s) < PadGap)
                return false;
        for (const Stretch& t : taken)
            if (stretchGap(s, t) < TrackGap)
                return false;
    }
    return true;
}

// The ways round that the designer tries: a stretch moved aside by these amounts.
const int32_t Asides[] = {0, 6000, -6000, 12000, -12000, 18000, -18000, 24000, -24000};

// A route with one bend, from pad to pad; empty when none is clear.
std::vector<P> bentRoute(const Listed& b, const Conn& c, const std::vector<Stretch>& taken) {
    const P from{c.x1, c.y1}, to{c.x2, c.y2};
    std::vector<P> bends = {{c.x1, c.y2}, {c.x2, c.y1}};
    const bool wide = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
    for (int32_t d : Asides)
        if (d)
            bends.push_back(wide ? P{(c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2 + d}
                                 : P{(c.x1 + c.x2) / 2 + d, (c.y1 + c.y2) / 2});
    for (const P& bend : bends)
        if (clearRoute(b, c.net, {from, bend, to}, taken))
            return {from, bend, to};
    return {};
}

// A route of three stretches in the box the two pads span (the route tool works in that box),
// a step across between two runs, the middle one on the other layer; empty when none is clear.
std::vector<P> viaRoute(const Listed& b, const Conn& c, const std::vector<Stretch>& taken) {
    const int32_t dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    for (const int part : {2, 3, 4})
        for (const bool across : {true, false}) {
            const P a = across ? P{c.x1 + dx / part, c.y1} : P{c.x1, c.y1 + dy / part};
            const P z = across ? P{c.x1 + dx / part, c.y2} : P{c.x2, c.y1 + dy / part};
            const std::vector<P> clicks = {{c.x1, c.y1}, a, z, {c.x2, c.y2}};
            if (clearRoute(b, c.net, clicks, taken))
                return clicks;
        }
    return {};
}

// The error markers the window shows: those on layers the colour rules hide (the silkscreen's
// text spacing, say) stay when All Error Markers clears the shown ones.
int markerCount() {
    DbRec h{};
    DbGet(&h);
    int shown = 0;
    for (int id = 1; id <= h.errorCount; ++id) {
        std::array<uint8_t, boarddb::ErrorRec::size> m{};
        DbErrorGet(id, m.data());
        shown += ErrorPickValid(m.data()) ? 1 : 0;
    }
    return shown;
}

class DayBoard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(day::installFolder()))
            GTEST_SKIP() << "no day under way in " << day::walkFolder()
                         << ": the walk starts at its first step";
        day::useDay();
        ASSERT_TRUE(fs::is_regular_file(day::boardFile()))
            << "the forward step left no board: " << day::boardFile();
        ASSERT_TRUE(fs::is_regular_file(day::layoutNetlistFile()))
            << "the forward step left no layout netlist: " << day::layoutNetlistFile();
        TSN_REQUIRE_PYTHON("shapely", "struct");
    }
    void shot(wxWindow& w, const std::string& name) {
        f.artefact(w, name);
        fs::copy_file(tsn::test::artefactDir() / name, day::shotFolder() / name,
                      fs::copy_options::overwrite_existing);
    }
    void save() { EXPECT_TRUE(savedWithCtrlS(f, day::boardFile())) << "Ctrl+S saved the board"; }
    dialogs::wxui::WxLayoutDialogHost& dialogHost() {
        return dynamic_cast<dialogs::wxui::WxLayoutDialogHost&>(f.host->layoutDialogs());
    }
    bool ribbon(int command) {
        const int category = categoryOf(f.window(), command);
        return category >= 0 && clickRibbonButton(f.window(), category, command);
    }

    ProgramFixture f{ProgramIni::Installed};
    Hand hand{f, {}};
};

TEST_F(DayBoard, PlacedRoutedPouredCheckedAndSaved) {
    ASSERT_TRUE(f.session.ok()) << "no display";
    const Listed start = listBoard();
    ASSERT_TRUE(start.outline) << "the board has an outline";
    ASSERT_GE(start.parts.size(), 4u) << "the forward step's parts";
    ASSERT_TRUE(f.start({day::boardFile().string()}));
    f.answer = platform::MbResult::Yes;
    f.window().SetSize(0, 0, 1280, 900);
    settleWindows();
    hand.key(WXK_HOME);
    shot(f.window(), "day_board_opened.png");

    // Three parts by hand: Move Part, a click picks the part on top where the parts lie, it
    // follows the pointer into the outline, R turns it, a click drops it. The forward step leaves
    // its parts in one pile beside the outline, so which part a click picks shows in the saved
    // board: the parts moved, each at one of the points it was dropped.
    ASSERT_TRUE(ribbon(32797)) << "Move Part";
    const int32_t width = start.right - start.left, height = start.top - start.bottom;
    std::vector<std::pair<int32_t, int32_t>> drops;
    for (size_t k = 0; k < 3; ++k) {
        const Part& p = start.parts[k];
        const int32_t x = start.left + width * int32_t(k + 1) / 5, y = start.top - height / 4;
        hand.click(p.x, p.y);
        EXPECT_GE(AltGetDepth(), 1) << "a part picked at " << p.name;
        hand.moveTo((p.x + x) / 2, (p.y + y) / 2);
        hand.moveTo(x, y);
        hand.key('r');
        hand.click(x, y);
        EXPECT_EQ(AltGetDepth(), 0) << "the part picked at " << p.name << " dropped";
        drops.push_back({x, y});
    }
    shot(*f.design().window(), "day_board_placed_by_hand.png");
    save();
    const Listed handPlaced = listBoard();
    std::vector<std::string> byHand;
    std::set<size_t> dropsTaken;
    for (const Part& now : handPlaced.parts) {
        const Part* was = partNamed(start, now.name);
        if (was && now.x == was->x && now.y == was->y && now.rot == was->rot)
            continue;
        byHand.push_back(now.name);
        EXPECT_EQ(now.rot, 5400) << now.name << " turned a quarter";
        for (size_t k = 0; k < drops.size(); ++k)
            if (std::abs(now.x - drops[k].first) + std::abs(now.y - drops[k].second) <= 12000)
                dropsTaken.insert(k);
    }
    EXPECT_EQ(byHand.size(), 3u) << "three parts moved by hand: " << ::testing::PrintToString(byHand);
    EXPECT_EQ(dropsTaken.size(), 3u) << "a part lies where each was dropped";

    // The rest with Autoplace from the ribbon's Place drop-down.
    ASSERT_TRUE(runBatchCommand(f, 32893)) << "Autoplace";
    shot(*f.design().window(), "day_board_autoplaced.png");
    save();
    const Listed placed = listBoard();
    EXPECT_NE(placedCheck().find(" outside 0 "), std::string::npos) << placedCheck();
    for (const std::string& name : byHand) {
        const Part* now = partNamed(placed, name);
        const Part* was = partNamed(handPlaced, name);
        ASSERT_TRUE(now && was);
        EXPECT_TRUE(now->x == was->x && now->y == was->y && now->rot == was->rot)
            << name << " stays where the designer put it";
    }

    // Every part in a box: Move Part, the box dragged round the outline holds each part, and
    // Escape lets them go where they lie.
    hand.key(WXK_HOME);
    ASSERT_TRUE(ribbon(32797)) << "Move Part";
    const int32_t margin = (start.right - start.left) / 50;
    ASSERT_TRUE(
        hand.drag(start.left - margin, start.bottom - margin, start.right + margin, start.top + margin));
    size_t held = 0;
    DbRec h{};
    DbGet(&h);
    for (int32_t id = 1, n = h.compCount; id <= n; ++id)
        held += AltFind(boarddb::DbKind::Comp, id) > 0 ? 1 : 0;
    EXPECT_EQ(held, placed.parts.size()) << "the box holds every part on the board";
    hand.key(WXK_ESCAPE);
    EXPECT_EQ(AltGetDepth(), 0);

    // Two connections by hand, in the mode that routes (the status bar's DRC box), on the board
    // shown whole.
    hand.key(WXK_HOME);
    ASSERT_TRUE(chooseDrcMode(f, "DRC Warn Mode"));
    ASSERT_TRUE(ribbon(32964)) << "Add Follow";
    const std::string ground = groundNet(placed);
    // The pads clicked may lie under other nets' ratsnest lines (the placed parts stand in rows):
    // a click on a pad picks the line that leaves it.
    std::vector<Conn> candidates;
    for (const Conn& c : placed.conns)
        if (!c.routed && c.net != ground && c.length() >= 12000)
            candidates.push_back(c);
    std::sort(candidates.begin(), candidates.end(),
              [](const Conn& a, const Conn& b) { return a.length() < b.length(); });
    Conn bent, throughVia;
    std::vector<P> bentClicks, viaClicks;
    for (const Conn& c : candidates)
        if (bentClicks.empty() && !(bentClicks = bentRoute(placed, c, {})).empty())
            bent = c;
    ASSERT_FALSE(bentClicks.empty()) << "a connection the designer can route with one bend";
    const std::vector<Stretch> taken = {{bentClicks[0], bentClicks[1]}, {bentClicks[1], bentClicks[2]}};
    for (const Conn& c : candidates)
        if (c.id != bent.id && viaClicks.empty() && !(viaClicks = viaRoute(placed, c, taken)).empty())
            throughVia = c;
    ASSERT_FALSE(viaClicks.empty()) << "a second connection the designer can route through a via";

    // One with a bend: the pad, a corner, the far pad.
    hand.click(bentClicks[0].x, bentClicks[0].y);
    hand.click(bentClicks[1].x, bentClicks[1].y);
    EXPECT_NE(engine().toolCallback, nullptr) << "the route goes on after its corner: " << hand.status();
    hand.click(bentClicks[2].x, bentClicks[2].y);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route: " << hand.status();

    // One through a via: a step on the first layer, taken back with Ctrl+Z and clicked again;
    // layer 2 with its key, "Change Width" from the route's menu, a step and the far pad.
    const P a = viaClicks[1], z = viaClicks[2];
    hand.click(viaClicks[0].x, viaClicks[0].y);
    EXPECT_NE(engine().toolCallback, nullptr) << "the pad started a route: " << hand.status();
    hand.click(a.x, a.y);
    hand.key('z', wxMOD_CONTROL);
    if (!engine().toolCallback)
        hand.click(viaClicks[0].x, viaClicks[0].y); // the undo let the route go: picked again
    hand.click(a.x, a.y);
    hand.key('2');
    EXPECT_NE(engine().toolCallback, nullptr) << "the route runs on the second layer: " << hand.status();
    bool typed = false;
    dialogHost().whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        settleWindows();
        if (wxWindow* field = d.widget(dialogs::TwWidth)) {
            typed = true;
            shot(d, "day_board_track_width.png");
            typeAndPressOk(d, *field, "16");
        }
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    EXPECT_TRUE(hand.menuChoice((a.x + z.x) / 2, (a.y + z.y) / 2, "Change Width")) << hand.status();
    dialogHost().whileShown = nullptr;
    EXPECT_TRUE(typed) << "the width window opened";
    hand.click(z.x, z.y);
    hand.click(viaClicks[3].x, viaClicks[3].y);
    EXPECT_EQ(engine().toolCallback, nullptr) << "the far pad ended the route: " << hand.status();
    shot(*f.design().window(), "day_board_routed_by_hand.png");
    save();
    const Listed byHandRouted = listBoard();
    const auto routedNow = [&](const Listed& b, const Conn& c) -> const Conn* {
        for (const Conn& k : b.conns)
            if (k.routed && ((k.x1 == c.x1 && k.y1 == c.y1 && k.x2 == c.x2 && k.y2 == c.y2) ||
                             (k.x1 == c.x2 && k.y1 == c.y2 && k.x2 == c.x1 && k.y2 == c.y1)))
                return &k;
        return nullptr;
    };
    EXPECT_NE(routedNow(byHandRouted, bent), nullptr) << "the bent route joins its pads";
    const Conn* via = routedNow(byHandRouted, throughVia);
    EXPECT_NE(via, nullptr) << "the route through the via joins its pads";
    if (via) {
        EXPECT_GE(via->vias, 1) << "it changes layer through a via";
        EXPECT_NE(via->widths.find(','), std::string::npos) << "it has two widths: " << via->widths;
    }

    // Autoroute Board from the ribbon's Route drop-down for the rest.
    ASSERT_TRUE(runBatchCommand(f, 32900)) << "Autoroute Board";
    shot(*f.design().window(), "day_board_autorouted.png");
    save();
    EXPECT_NE(placedCheck().find(" unrouted 0\n"), std::string::npos) << placedCheck();

    // A ground pour: Auto Select off, Copper Pour from the ribbon, the corners clicked just
    // inside the outline and the first again, which closes it and opens its sheet for the net.
    std::vector<std::string> sheets;
    const auto giveGroundNet = [&](dialogs::wxui::LayoutDialogWindow& d) {
        sheets.push_back(d.GetTitle().utf8_string());
        settleWindows(5);
        wxWindow* net = d.widget(dialogs::ShNet);
        if (auto* combo = dynamic_cast<wxComboBox*>(net)) {
            const int item = combo->FindString(wxString::FromUTF8(ground));
            if (item != wxNOT_FOUND) {
                combo->SetSelection(item);
                wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
                chosen.SetEventObject(combo);
                chosen.SetInt(item);
                combo->ProcessWindowEvent(chosen);
            } else {
                combo->SetValue(wxString::FromUTF8(ground));
            }
        } else if (auto* choice = dynamic_cast<wxChoice*>(net)) {
            choice->SetStringSelection(wxString::FromUTF8(ground));
            wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
            chosen.SetEventObject(choice);
            chosen.SetInt(choice->GetSelection());
            choice->ProcessWindowEvent(chosen);
        }
        settleWindows(3);
        shot(d, "day_board_pour_sheet.png");
        pressControl(d.widget(dialogs::IdOk));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    hand.key(WXK_HOME); // the whole board shown, its outline's corners in the view
    const bool autoSelect = preferences().AUTOTOOL == 1;
    if (autoSelect) {
        ASSERT_TRUE(f.window().runMenuCommand(32794)) << "Auto Select off";
    }
    ASSERT_TRUE(clickRibbonButton(f.window(), ribboncat::Insert, 33020)) << "Insert > Copper Pour";
    hand.key('1'); // on the top layer
    // Clear of the outline's edge, so that no click there picks the outline instead.
    const int32_t inset =
        std::max<int32_t>(3000, std::min(start.right - start.left, start.top - start.bottom) / 12);
    const std::vector<P> pourCorners = {{start.left + inset, start.bottom + inset},
                                        {start.left + inset, start.top - inset},
                                        {start.right - inset, start.top - inset},
                                        {start.right - inset, start.bottom + inset}};
    dialogHost().whileShown = giveGroundNet;
    for (const P& corner : pourCorners)
        hand.click(corner.x, corner.y);
    hand.click(pourCorners[0].x, pourCorners[0].y);
    // Its net: a double click on its edge opens its sheet.
    if (sheets.empty())
        hand.doubleClick(pourCorners[0].x, (pourCorners[0].y + pourCorners[1].y) / 2);
    hand.key(WXK_ESCAPE);
    if (autoSelect) {
        EXPECT_TRUE(f.window().runMenuCommand(32794)) << "Auto Select on again";
    }
    save();
    const std::vector<std::string> pours = listBoard().pours;
    dialogHost().whileShown = nullptr;
    shot(*f.design().window(), "day_board_poured.png");
    ASSERT_EQ(pours.size(), 1u) << "sheets " << ::testing::PrintToString(sheets);
    EXPECT_EQ(pours[0].substr(0, ground.size() + 1), ground + " ")
        << "the pour is the ground net's: " << pours[0];

    // The rule check from the ribbon, its markers seen, then cleared with All Error Markers.
    std::vector<std::string> titles;
    dialogHost().whileShown = [&](dialogs::wxui::LayoutDialogWindow& d) {
        titles.push_back(d.GetTitle().utf8_string());
        settleWindows(5);
        if (auto* pour = dynamic_cast<wxCheckBox*>(d.widget(dialogs::DrPourSpacing));
            pour && !pour->GetValue()) {
            pour->SetValue(true);
            pressControl(pour, wxEVT_CHECKBOX);
        }
        shot(d, "day_board_check_design.png");
        pressControl(d.widget(dialogs::DrRunCheck));
        if (d.IsModal())
            pressControl(d.FindWindow(wxID_OK));
        if (d.IsModal())
            d.EndModal(wxID_CANCEL);
    };
    f.boxes.clear();
    ASSERT_TRUE(ribbon(32872)) << "Check Design";
    dialogHost().whileShown = nullptr;
    ASSERT_EQ(titles.size(), 1u) << "the rules sheet opened";
    EXPECT_FALSE(f.boxes.empty()) << "the check says what it found";
    const int markers = markerCount();
    shot(*f.design().window(), "day_board_checked.png");
    DbRec header{};
    DbGet(&header);
    if (header.errorCount > 0) {
        // Delete Errors > All Error Markers, as the ribbon's drop-down sends it.
        ASSERT_TRUE(f.window().runMenuCommand(32975)) << "All Error Markers";
        settleWindows();
        EXPECT_EQ(markerCount(), 0) << "the " << markers << " markers shown cleared";
    }

    save();
    day::keep(day::boardFile(), "day-routed.qel");
    shot(f.window(), "day_board_saved.png");

    // The saved board as readers outside the suite see it.
    EXPECT_NE(placedCheck().find(" outside 0 "), std::string::npos) << placedCheck();
    EXPECT_NE(placedCheck().find(" unrouted 0\n"), std::string::npos) << placedCheck();
    const auto check = reader({"check", day::boardFile().string(), day::layoutNetlistFile().string()});
    EXPECT_EQ(check.output, "ok\n") << "the routed board's parts, nets and copper";
    EXPECT_EQ(check.exitCode, 0);
}

} // namespace
} // namespace pcb::wxui

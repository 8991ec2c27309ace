/*
 * Supplies the format's fixed words as rows of text and code, built once and handed out by
 * reference. KeywordTable::init walks the rows from top to bottom and defines each one in its
 * hashed table, and Lexer::readToken later gets the code back as the value of a list's key token.
 * Row position and code are independent: END stands fourth but has code 243. Words learnt while
 * reading go into the KeywordTable and not into this list, so running init again returns the table
 * to just these rows.
 */
#include "keywords.h"

namespace interchange {

// In their order of definition: within a bucket a later definition is searched first.
const std::vector<Keyword>& staticKeywords() {
    // A text is matched whole and case-sensitively, so ERR (219) and ERROR (218) do not interfere.
    // The lexer turns unquoted words into upper case before the lookup, so a new row for such a
    // word has to be in upper case. Keep each text unique, because define compares a new text only
    // with the newest entry of its bucket. Code 0 belongs to MIN, so zero does not mean unknown;
    // find answers -1 for that, and a negative code here would be taken for an unknown word. The
    // code of ERROR has to stay equal to KeyError, which learnt words receive.
    static const std::vector<Keyword> table{
        {"MIN", 0}, {"BMIN", 1}, {"BEGIN", 2}, {"END", 243}, {"ERROR", 218}, {"VERSION", 4},
        {"HEADER", 3}, {"PLACESTRAT", 18}, {"MATRIX", 19}, {"CELL", 20}, {"PROXPLACE", 21}, {"CLUSTERASSIGN", 22},
        {"CLUSTERPLACE", 23}, {"CLASSIFY", 33}, {"MATRXNOSWP", 31}, {"MATRXNODRC", 32}, {"SWAPPIN", 25}, {"SWAPCOMP", 26},
        {"ALIGN", 27}, {"FASTRECON", 28}, {"GATESWAP", 29}, {"ITERATIONS", 30}, {"UID", 17}, {"SEG", 24},
        {"C", 7}, {"L", 8}, {"MAJORREV", 10}, {"MINORREV", 11}, {"N", 12}, {"P", 13},
        {"R", 148}, {"V", 14}, {"W", 15}, {"BW", 16}, {"WIDTH", 204}, {"ENABLED", 5},
        {"LOCKED", 6}, {"LATCHED", 131}, {"ANYLOCK", 132}, {"FIXED", 157}, {"GRID", 34}, {"VIAGRID", 35},
        {"USERDIV", 36}, {"DISPLAYGRID", 37}, {"PLACEGRID", 38}, {"DETAILGRID", 39}, {"DOTGRID", 41}, {"DISPLAYPRECISION", 230},
        {"ORIGIN", 40}, {"DATUM", 191}, {"BACKUPINTERVAL", 42}, {"TIMEUSED", 43}, {"INCHFACTOR", 44}, {"BACKUPSWEEP", 45},
        {"MULTIVIA", 46}, {"OFFGRID", 47}, {"METRIC", 52}, {"RECONN", 62}, {"REPAIR", 48}, {"COMPNAMENEED", 49},
        {"REFDESNEED", 50}, {"NOCOMPEDIT", 54}, {"NOOBSEDIT", 53}, {"COMPINNERNEED", 51}, {"VIEW", 63}, {"RESUME", 64},
        {"ROTATEANGLE", 232}, {"ANGLESNAP", 233}, {"PINTESTPOINTS", 234}, {"DRLCHARTLOC", 235}, {"DRLCHARTTEXTHEIGHT", 236}, {"DRLCHARTLINEWIDTH", 237},
        {"DRILLSIZE", 238}, {"DIAM", 239}, {"SYMBOL", 240}, {"DRLTOL", 241}, {"DRLNOTE", 242}, {"STRAT", 68},
        {"DONE", 75}, {"EDGECOLOR", 69}, {"BACKGROUNDCOLOR", 70}, {"NAMECOLOR", 72}, {"OUTLINECOLOR", 71}, {"HIGHLIGHTCOLOR", 73},
        {"DIAG", 74}, {"PASS", 102}, {"HEUR", 103}, {"MAZE", 104}, {"PARTIAL", 105}, {"DIR", 106},
        {"COST", 107}, {"BOTTLENECK", 108}, {"VALUE", 117}, {"VIACOLOR", 78}, {"RETRY", 119}, {"LIMIT", 120},
        {"ATTEMPTS", 121}, {"BOX", 122}, {"NEAREST", 109}, {"ECO", 110}, {"CDE", 111}, {"VIAREDUCE", 113},
        {"FAST", 114}, {"DISPERSION", 115}, {"REROUTE", 116}, {"COLOR", 81}, {"EDGE", 84}, {"BACKGROUND", 82},
        {"DEFAULT", 83}, {"VIA", 118}, {"KIND", 87}, {"ERRCOLOR", 86}, {"TV", 123}, {"TT", 124},
        {"TP", 125}, {"VV", 126}, {"VP", 127}, {"PP", 128}, {"STAIR", 112}, {"JUMPER", 129},
        {"TESTPT", 130}, {"SYM", 133}, {"DERIVED", 134}, {"PACKAGE", 141}, {"COMP", 147}, {"PART", 190},
        {"ROUTABLE", 149}, {"NONELECTRIC", 150}, {"NORENAME", 9}, {"CLUSTER", 151}, {"GROUP", 152}, {"MIRROR", 155},
        {"MIRRORED", 156}, {"KEY", 154}, {"PLACED", 153}, {"ORIG", 100}, {"CREATED", 101}, {"THRU", 161},
        {"PADSTACK", 162}, {"UNDEF", 163}, {"ROUND", 164}, {"SQUARE", 165}, {"OBLONG", 166}, {"RECT", 167},
        {"OVAL", 168}, {"ANNULAR", 169}, {"THERMAL", 170}, {"THERMALRELIEF", 171}, {"LGTHERMAL", 172}, {"DIRECTHIT", 173},
        {"NONPLATED", 174}, {"NOCONNECT", 193}, {"NET", 175}, {"MAX", 176}, {"BMAX", 177}, {"SHOVE", 178},
        {"RIPUP", 179}, {"SHARE", 181}, {"RECONNECT", 142}, {"RECONNEED", 143}, {"NETVIARESTRICT", 144}, {"TEMP", 145},
        {"HIGHLIGHT", 146}, {"WEIGHT", 182}, {"OBS", 184}, {"OUTLINE", 185}, {"KEEPOUT", 186}, {"KEEPIN", 187},
        {"AVOID", 188}, {"NOVIA", 189}, {"NONET", 200}, {"ANYNET", 201}, {"NULL", 194}, {"DETAIL", 195},
        {"COMPKEEPIN", 196}, {"COMPKEEPOUT", 197}, {"COMPINNER", 79}, {"COMPOUTER", 80}, {"COMPOUTLINE", 198}, {"INSERTIONOUTLINE", 199},
        {"GROUPKEEPIN", 76}, {"GROUPKEEPOUT", 77}, {"HEIGHTKEEPIN", 65}, {"HEIGHTKEEPOUT", 66}, {"HOLE", 67}, {"GENERATED", 88},
        {"ARC", 89}, {"CIRCLE", 90}, {"SHAVABLE", 91}, {"POURED", 92}, {"SHRINKED", 93}, {"HEATHOLE", 94},
        {"NOFILL", 95}, {"LINEFILL", 96}, {"CROSSFILL", 97}, {"SOLIDFILL", 98}, {"CLEARANCE", 244}, {"ZORDER", 245},
        {"ROT", 99}, {"CRN", 183}, {"CW", 202}, {"CCW", 203}, {"H", 208}, {"RAD", 209},
        {"ASPECT", 210}, {"CHARROT", 211}, {"STATIC", 212}, {"FREE", 213}, {"COMPNAME", 158}, {"REFDES", 159},
        {"PINNAME", 180}, {"SYMNAME", 160}, {"EXITRULE", 135}, {"PREFERREDTHERMAL", 136}, {"PREFERREDTHERMALRELIEF", 137}, {"FORCEDTHERMAL", 138},
        {"FORCEDTHERMALRELIEF", 139}, {"VIAUNDER", 140}, {"COMPDETAIL", 214}, {"COMPVALUE", 215}, {"SYMDETAIL", 216}, {"Other", 217},
        {"TEXT", 205}, {"ETCH", 55}, {"COPPER", 56}, {"SPARE", 57}, {"UNUSED", 58}, {"PLANE", 59},
        {"DOC", 60}, {"DRILL", 61}, {"NOTE", 206}, {"ATTR", 207}, {"DRILLCHART", 231}, {"ISOLATEALL", 247},
        {"USESEED", 248}, {"DIMENSION", 249}, {"ERR", 219}, {"ERRKIND", 225}, {"OBJECT", 220}, {"OFFSET", 221},
        {"AUTHORIZE", 222}, {"MZ", 223}, {"CHECKVALUE", 224}, {"REPORT", 226}, {"OUTPUT", 227}, {"COLORSET", 228},
        {"DEVICE", 229}, {"APERTURE", 246}, {"DCODE", 250}, {"SHAPE", 252}, {"HEIGHT", 253}, {"ANGLE", 254},
        {"PINMAP", 255}, {"DBUID", 256}, {"DBPIN", 257}, {"ORIGINUID", 258}, {"ORIGINPIN", 259}, {"COMMENT", 260},
        {"AUTOSHIFT", 261}, {"OPENDRILLS", 262}, {"NEWSTYLE", 263}, {"POSITION", 264}, {"COLORCOUNT", 265}, {"SPARENAME1", 266},
        {"SPARENAME2", 267}, {"SPARENAME3", 268}, {"SPARENAME4", 269}, {"TRANSLUCENT", 270}, {"DOPG", 271}, {"PGLOCK", 272},
        {"PGDISABLE", 273}, {"PGSHARE", 274}, {"DOSIGS", 275}, {"SIGLOCK", 276}, {"SIGSHARE", 277}, {"DIRINSIDE", 278},
        {"DIROUTSIDE", 279}, {"ONLYOFFGRID", 280}, {"MAXDISTANCE", 281}, {"CONNECTTHRUPOURS", 282}, {"NOROUTE", 283}, {"LIBRARY", 284},
        {"PGFRVIA", 285}, {"SIGFRVIA", 286}, {"FANOUTVIA", 287}, {"OVERRIDE", 288}, {"WITHIN", 289}, {"FREEVIA", 290},
        {"EXT", 291}, {"STR", 292}, {"DATA", 293}, {"BLOCKBORDER", 294}, {"CONNVIEW", 295}, {"BLOCKHOLDER", 296},
        {"SMALLANNULARDRILL", 297}, {"SMALLISOLATIONWIDTH", 298}, {"SMALLSPOKEWIDTH", 299}, {"LARGEANNULARDRILL", 300}, {"LARGEISOLATIONWIDTH", 301}, {"LARGESPOKEWIDTH", 302},
    };
    // The static vector is filled on the first call and the reference stays valid until static
    // objects are destroyed at program exit. Its rows hold only pointers to string literals, while
    // define copies each text into a std::string, so the hashed table does not depend on this
    // vector once init has returned. For example, the row C has the single character 67; 67 x 310
    // = 20770, and 20770 mod 1031 puts it in bucket 150, where find later meets it and returns 7.
    return table;
}

} // namespace interchange

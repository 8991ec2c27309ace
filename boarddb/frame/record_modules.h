#pragma once
// The table through which the frame drives the record modules: their initialisation and
// closing per database, the repair steps of DbRepair, the extents passes of DbCalcMinMax and
// the unique-id walk. Record modules fill it in from static registrars in their own sources,
// so the frame needs no knowledge of them; a step nobody registered is skipped.

#include "frame/db_block.h"

#include <cstdint>

namespace boarddb {

struct RecordModule {
    const char* name;
    // Modules initialise in ascending order and close in descending order.
    int order;
    void (*init)(DbBlock& db);  // reads its count from db.header and sets up its tables
    void (*close)(DbBlock& db); // forgets its tables; memory goes with the database's heap
};

// Registers a module; returns its slot in DbBlock::moduleState. Call from a static registrar.
int registerRecordModule(const RecordModule& module);

// The steps of DbRepair in the order it runs them (see db_repair.cpp for the conditions).
enum class RepairStep : int {
    Comp1024,     // header repair bit 1024
    Comp512,      // header repair bit 512
    Conn,         // bit 32: ConnRepair
    NetSeg,       // bit 0x4000: net segment repair
    LevJumper,    // bit 256: LevJumperRepair
    FreeViaSetup, // unless state bit 0x10
    Shift,        // DbShift
    Net,          // bit 16: net repair
    // Gives every net whose 32-bit field at byte 8 is 0 the value 65535 (once per design).
    NetField8,
    Count
};
void registerRepairStep(RepairStep step, void (*fn)(DbBlock& db));

// The passes of DbCalcMinMax, in order. Each widens the extents with DbMinMax.
enum class ExtentsStep : int { Components, Obstacles, Texts, Connections, Count };
struct ExtentsPass {
    bool stackupFlag;         // the flag of DbCalcMinMax: leave out "BOARD STACKUP"
    bool testSkipBits;        // obstacle bit 0x800 and text bit 0x40 leave an object out
    int32_t skippedComponent; // set by the components pass when it skipped "BOARD STACKUP"
};
void registerExtentsStep(ExtentsStep step, void (*fn)(DbBlock& db, ExtentsPass& pass));
// The edit extents (components as the edit store sees them, edit-store connections):
// each step widens rect = {minX, minY, maxX, maxY}.
void registerEditExtentsStep(ExtentsStep step, void (*fn)(DbBlock& db, int32_t rect[4]));

// Access to the 32-bit unique id at record byte 4 of one kind, for the unique-id repair.
enum class UidKind : int { Components, Nets, Obstacles, Texts, Count };
struct UidAccess {
    int32_t (*count)(DbBlock& db);
    int32_t (*get)(DbBlock& db, int32_t id);           // ids 1..count
    void (*set)(DbBlock& db, int32_t id, int32_t uid); // writes the record back
};
void registerUidAccess(UidKind kind, const UidAccess& access);

// The depth of the layered edit store (open levels); DbRepair does nothing while it is above 0.
void registerEditDepth(int32_t (*depth)(DbBlock& db));
int32_t editDepth(DbBlock& db);

// Runs the registered steps (used by the frame itself).
void initRecordModules(DbBlock& db);
void closeRecordModules(DbBlock& db);
void runRepairStep(RepairStep step, DbBlock& db);
void runExtentsStep(ExtentsStep step, DbBlock& db, ExtentsPass& pass);
void runEditExtentsSteps(DbBlock& db, int32_t rect[4]);
const UidAccess* uidAccess(UidKind kind);

// The edit extents of the active database into rect (started empty); nothing when it is not
// initialised, fatal 5200112 when none is active.
void editExtents(int32_t rect[4]);
// Lowers the id counter below every unique id and gives duplicates new ids (load and save).
void repairUniqueIds();

} // namespace boarddb

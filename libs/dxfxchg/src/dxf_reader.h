#pragma once
// The DXF reader: an ASCII DXF file of group/value lines in two passes. The section pass reads
// the header, the layer table and the blocks' headers and notes where the entities begin; the
// entity pass hands one entity at a time, placed by the current insertion, to a handler. A
// block is replayed from the file for every INSERT of it.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace dxfxchg {

enum DxfEntityType : int16_t {
    EntOther = 0,
    EntPoint = 1,
    EntLine = 2,
    EntArc = 3,
    EntCircle = 4,
    EntPolyline = 5,
    EntVertex = 6,
    EntSeqend = 7,
    EntBlock = 8,
    EntEndblk = 9,
    EntText = 10,
    EntAttdef = 11,
    EntAttrib = 12,
    EntEndsec = 13,
    EntEof = 14,
    EntSolid = 15,
    EntTrace = 16,
    EntInsert = 17,
    EntDimension = 18,
    Ent3dFace = 19,
    EntViewport = 20,
    EntShape = 21,
};
DxfEntityType EntityTypeOf(const std::string& word);

struct DxfEntity {
    DxfEntityType type = EntOther;
    std::string layer;
    std::string text[10]; // groups 0..9 (1, 2, 3, 4, 5 and 9 are kept)
    double real[52] = {}; // groups 10..51 at their own number
    bool have[80] = {};   // which groups 0..79 the entity had
    int32_t integer[80] = {};
    double ownAngle = 0; // group 50 as written, before the placement turned it
    double r(int code) const { return real[code]; }
    double rOr(int code, double fallback) const { return have[code] ? real[code] : fallback; }
};

// A point p of a block lands at (tx, ty) + L·p, L = [[a, b], [c, d]]: the enclosing placements
// turned, scaled and mirrored as one. angle, sx and sy are the rotation and scales composed the
// same way; a placement that mirrors (sx·sy < 0) reverses the turn of arcs and bulges.
struct DxfInsertTransform {
    double angle = 0, cosA = 1, sinA = 0, tx = 0, ty = 0, sx = 1, sy = 1;
    double a = 1, b = 0, c = 0, d = 1;
    bool mirrored() const { return a * d - b * c < 0; }
};

struct DxfBlock {
    std::string name;
    double baseX = 0, baseY = 0, rotation = 0;
    int64_t firstEntity = 0;
};

class DxfReader {
public:
    using Handler = std::function<void(DxfEntity&)>;
    // Opens the file; a binary DXF or an unreadable file is a fatal error.
    explicit DxfReader(const std::string& path);
    ~DxfReader();
    DxfReader(const DxfReader&) = delete;
    DxfReader& operator=(const DxfReader&) = delete;

    void ReadSections();
    void ReadEntities(const Handler& handler);
    // Replays the block under the INSERT's placement; nesting and the count of replayed
    // entities are capped.
    void ExpandInsert(const DxfBlock& block, const DxfEntity& insert, const Handler& handler);
    const DxfBlock* FindBlock(const std::string& name) const;
    const DxfInsertTransform& transform() const { return transform_; }
    double ucsX() const { return ucsX_; }
    double ucsY() const { return ucsY_; }
    const std::vector<std::string>& layers() const { return layers_; }
    const std::vector<DxfBlock>& blocks() const { return blocks_; }

    // Deepest nesting of INSERTs, and the most entities one file may give through them.
    static constexpr int MaxInsertDepth = 16;
    static constexpr int64_t MaxExpandedEntities = 20000000;

private:
    bool readLine(std::string& line);
    std::string readValue();
    int readCode();
    void skipToGroupZero();
    int64_t offset() const { return filePos_ - int64_t(valid_) + int64_t(next_); }
    void seek(int64_t to);
    void readHeader();
    void readTables();
    void readBlocks();
    // Reads one entity's groups after its word, up to the next code 0, and returns the next word.
    std::string readEntity(DxfEntity& e);
    void place(DxfEntity& e, DxfEntityType type) const;
    void replay(const Handler& handler, bool inBlock);

    std::string path_;
    std::FILE* file_ = nullptr;
    unsigned char buf_[512];
    size_t valid_ = 0, next_ = 0;
    int64_t filePos_ = 0;
    int64_t lineNo_ = 0;
    bool atEof_ = false;
    int64_t entitiesStart_ = -1;
    double ucsX_ = 0, ucsY_ = 0;
    std::vector<std::string> layers_;
    bool layersDefaulted_ = false;
    std::vector<DxfBlock> blocks_;
    DxfInsertTransform transform_;
    int depth_ = 0;
    int64_t expanded_ = 0;
    std::string pendingWord_;
};

} // namespace dxfxchg

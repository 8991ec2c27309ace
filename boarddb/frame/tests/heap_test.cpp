// Paged heaps and scratch buffers.
#include "frame_fixture.h"

#include "boarddb/heap.h"
#include "boarddb/memory.h"

using frame_test::FrameTest;

namespace {

// A heap of its own for one test, freed afterwards.
struct OwnHeap {
    uint8_t number;
    explicit OwnHeap(int32_t owner) : number(HeapAssign(owner)) {}
    ~OwnHeap() { HeapDeassign(number); }
};

std::ptrdiff_t gap(void* a, void* b) {
    return static_cast<char*>(b) - static_cast<char*>(a);
}

} // namespace

TEST_F(FrameTest, SlicesAreRoundedToEightBytesAndAWholeSliceTakesAPage) {
    OwnHeap heap(9100001);
    void* a = HeapSlice(1, heap.number, 9100001);
    void* b = HeapSlice(5, heap.number, 9100001);
    void* c = HeapSlice(16, heap.number, 9100001);
    EXPECT_EQ(gap(a, b), 8);
    EXPECT_EQ(gap(b, c), 8);
    const int32_t used = HeapUsed();
    auto* whole = static_cast<uint8_t*>(HeapSlice(HeapPageSize, heap.number, 9100001));
    EXPECT_EQ(HeapUsed(), used + HeapPageSize);
    EXPECT_EQ(whole[0], 0);
    EXPECT_EQ(whole[HeapPageSize - 1], 0);
}

TEST_F(FrameTest, ReleasedPagesAreReusedBeforeNewOnes) {
    OwnHeap first(9100002);
    OwnHeap second(9100003);
    auto* page = static_cast<uint8_t*>(HeapSlice(100, first.number, 9100002));
    page[0] = 42;
    HeapRelease(first.number);
    auto* reused = static_cast<uint8_t*>(HeapSlice(100, second.number, 9100003));
    EXPECT_EQ(reused, page);
    EXPECT_EQ(reused[0], 0); // slices are zero-filled
}

TEST_F(FrameTest, AFreedBlockIsReusedWhenThePageRunsShort) {
    OwnHeap heap(9100004);
    void* block = TolbrandHeapAlloc(1000, heap.number, 9100004);
    HeapSlice(HeapPageSize - 1024 - 8, heap.number, 9100004); // leaves too little for the next slice
    TolbrandHeapFree(block);
    void* again = HeapSlice(900, heap.number, 9100004);
    EXPECT_EQ(again, static_cast<char*>(block) - HeapBlockHeader);
}

TEST_F(FrameTest, ReallocKeepsTheContent) {
    OwnHeap heap(9100005);
    auto* block = static_cast<char*>(TolbrandHeapAlloc(8, heap.number, 9100005));
    std::strcpy(block, "abcdefg");
    auto* bigger = static_cast<char*>(HeapRealloc(block, 4000, heap.number, 9100005));
    EXPECT_STREQ(bigger, "abcdefg");
}

TEST_F(FrameTest, OwnerZeroGetsNullWhenThePagesRunOut) {
    EXPECT_EXIT(
        {
            const uint8_t heap = HeapAssign(9100006);
            int32_t n = 0;
            while (HeapSlice(HeapPageSize, heap, 0) && n < HeapMaxPages + 1)
                ++n;
            std::fprintf(stderr, "null after %d", static_cast<int>(n));
            std::fflush(stderr);
            HeapSlice(HeapPageSize, heap, 9100006); // a real owner is out of memory
        },
        ::testing::ExitedWithCode(DbFatalExitCode), "null after");
}

TEST_F(FrameTest, HeapReportAccountsForEveryPage) {
    OwnHeap heap(9100007);
    void* block = TolbrandHeapAlloc(2000, heap.number, 9100007);
    TolbrandHeapAlloc(3000, heap.number, 9100007);
    TolbrandHeapFree(block);
    HeapReport();
    const std::string log = tsn::test::readFile(frame_test::scratchFolder() / "layout.log");
    EXPECT_NE(log.find("owner=9100007"), std::string::npos);
    EXPECT_NE(log.find("K free (1K in largest of 1 chunks)"), std::string::npos);
    EXPECT_NE(log.find("End of Heap Report"), std::string::npos);
}

TEST_F(FrameTest, ScratchBuffersAreBorrowedLastInFirstOut) {
    EXPECT_EQ(MemExpectIdle(1), 0);
    void* a = MemAllocUnion();
    void* b = MemAllocConn();
    EXPECT_NE(a, b);
    EXPECT_EQ(MemExpectIdle(1), 2); // debugging is off: counted, not fatal
    MemFreeConn(b);
    MemFreeUnion(a);
    EXPECT_EQ(MemAllocUnion(), a); // created buffers are kept and handed out again
    MemFreeUnion(a);
}

TEST(FrameScratchText, TheRingComesRoundEveryFifthCall) {
    char* first = MemStr();
    std::strcpy(first, "kept");
    char* others[4];
    for (char*& t : others)
        t = MemStr();
    for (char* t : others)
        EXPECT_NE(t, first);
    EXPECT_STREQ(first, "kept"); // still valid after four more
    EXPECT_EQ(MemStr(), first);
}

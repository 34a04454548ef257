// The user memory partition: named blocks, first fit, alignment, errors,
// the block list and the red zone behind every block.
#include <gtest/gtest.h>

#include "platform/MemoryPartition.h"
#include "platform/console/memory.h"
#include "support/ScheduledTest.h"

namespace {

class MemoryPartitionTest : public ::testing::Test {
protected:
    void SetUp() override { zv::test::resetPlatform(); }
    // The partition that sceKernelAllocPartitionMemory with partition 2 allocates from, as the
    // block list below shows.
    zv::MemoryPartition& partition() { return zv::MemoryPartition::user(); }
};

TEST_F(MemoryPartitionTest, BlocksAreNamedAlignedAndListedByAddress) {
    // Both blocks use partition 2 and the lowest-address placement.
    int a = sceKernelAllocPartitionMemory(2, "buf", kMemoryLowestAddress, 100, nullptr);
    int b = sceKernelAllocPartitionMemory(2, "uf", kMemoryLowestAddress, 4096, nullptr);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    auto* headA = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(a));
    auto* headB = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(b));
    // Each block's head is 16-byte aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(headA) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(headB) % 16, 0u);
    EXPECT_LT(headA, headB) << "first fit from the lowest address";
    auto blocks = partition().liveBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "buf");
    // The listed size is the size asked for, 100, not an aligned size.
    EXPECT_EQ(blocks[0].size, 100u);
    EXPECT_EQ(blocks[0].address, headA);
    EXPECT_EQ(blocks[1].name, "uf");
    EXPECT_EQ(blocks[1].size, 4096u);
}

TEST_F(MemoryPartitionTest, FreedRangeIsReusedFromTheLowestAddress) {
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 1000, nullptr);
    int b = sceKernelAllocPartitionMemory(2, "b", kMemoryLowestAddress, 1000, nullptr);
    void* headA = sceKernelGetBlockHeadAddr(a);
    ASSERT_EQ(sceKernelFreePartitionMemory(a), 0);
    // First fit puts the 500-byte block at the start of a's freed 1000-byte range.
    int c = sceKernelAllocPartitionMemory(2, "c", kMemoryLowestAddress, 500, nullptr);
    EXPECT_EQ(sceKernelGetBlockHeadAddr(c), headA);
    // Highest-address placement puts the block above b, the topmost block so far.
    int high = sceKernelAllocPartitionMemory(2, "high", kMemoryHighestAddress, 500, nullptr);
    EXPECT_GT(sceKernelGetBlockHeadAddr(high), sceKernelGetBlockHeadAddr(b));
}

TEST_F(MemoryPartitionTest, ErrorsAreNegativeResults) {
    // Only partition 2 is known here; partition 1 fails.
    EXPECT_EQ(sceKernelAllocPartitionMemory(1, "x", kMemoryLowestAddress, 16, nullptr), kMemoryErrorUnknownPartition);
    // 7 is neither of the placement constants used elsewhere in these tests.
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "x", 7, 16, nullptr), kMemoryErrorBadPlacement);
    // 25 MiB is more than this arena can grant.
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "huge", kMemoryLowestAddress, 25u * 1024 * 1024, nullptr),
              kMemoryErrorNoRoom);
    EXPECT_EQ(sceKernelFreePartitionMemory(12345), kMemoryErrorUnknownBlock);
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 16, nullptr);
    EXPECT_EQ(sceKernelFreePartitionMemory(a), 0);
    EXPECT_EQ(sceKernelFreePartitionMemory(a), kMemoryErrorUnknownBlock) << "freed twice";
    // After the free, the id leads to no head.
    EXPECT_EQ(sceKernelGetBlockHeadAddr(a), nullptr);
    EXPECT_TRUE(partition().liveBlocks().empty());
}

// Any byte a block's creator asked for leads to the block; the bytes behind
// it, free space, freed blocks and memory outside the partition lead nowhere.
TEST_F(MemoryPartitionTest, FindsTheBlockHoldingAnAddress) {
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 100, nullptr);
    int b = sceKernelAllocPartitionMemory(2, "b", kMemoryLowestAddress, 4096, nullptr);
    // Freed at once, so its range becomes free space and its id stops being valid.
    int gone = sceKernelAllocPartitionMemory(2, "gone", kMemoryLowestAddress, 64, nullptr);
    auto* headA = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(a));
    auto* headB = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(b));
    auto* headGone = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(gone));
    sceKernelFreePartitionMemory(gone);
    int outside = 0;
    struct Case {
        const void* address;
        int block;
        uint8_t* head;
        uint32_t size;
        const char* what;
    };
    const Case cases[] = {
        {headA, a, headA, 100, "a block's head"},
        {headA + 99, a, headA, 100, "its last byte"},
        {headA + 100, kMemoryErrorUnknownBlock, nullptr, 0, "the byte behind it"},
        {headB + 2048, b, headB, 4096, "the middle of the next block"},
        {headGone, kMemoryErrorUnknownBlock, nullptr, 0, "a freed block"},
        {headB + 64 * 1024, kMemoryErrorUnknownBlock, nullptr, 0, "free space"},
        {&outside, kMemoryErrorUnknownBlock, nullptr, 0, "outside the partition"},
        {nullptr, kMemoryErrorUnknownBlock, nullptr, 0, "null"},
    };
    for (const Case& c : cases) {
        // Preset to marker values: a failed lookup must leave them as they are, while a hit must
        // overwrite them with the block's head and its asked-for size.
        void* head = &outside;
        uint32_t size = 7;
        // A hit returns the block's id; a miss returns kMemoryErrorUnknownBlock.
        EXPECT_EQ(zvFindPartitionBlock(c.address, &head, &size), c.block) << c.what;
        EXPECT_EQ(head, c.head ? static_cast<void*>(c.head) : static_cast<void*>(&outside)) << c.what;
        EXPECT_EQ(size, c.head ? c.size : 7u) << c.what;
    }
}

TEST_F(MemoryPartitionTest, ArenaSizeIsConfigurableAndPeakIsTracked) {
    // Resets the platform with a 64 KiB arena in place of the default one.
    zv::test::resetPlatform(64 * 1024);
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 40 * 1024, nullptr);
    ASSERT_GT(a, 0);
    // 40 KiB is already taken, so a second 40 KiB cannot fit in the 24 KiB left.
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "b", kMemoryLowestAddress, 40 * 1024, nullptr), kMemoryErrorNoRoom);
    size_t peak = partition().peakBytesInUse();
    // The peak is at least the bytes asked for.
    EXPECT_GE(peak, 40u * 1024);
    sceKernelFreePartitionMemory(a);
    EXPECT_EQ(partition().bytesInUse(), 0u);
    // Freeing lowers bytesInUse back to 0 but leaves the peak where it was.
    EXPECT_EQ(partition().peakBytesInUse(), peak);
}

// The largest allocation is what the largest free range takes, not the total
// free: exactly that size is granted, one byte more is not.
TEST_F(MemoryPartitionTest, LargestAllocationIsTheLargestFreeRange) {
    zv::test::resetPlatform(64 * 1024);
    // Even in an empty arena each block costs its red zone, so the largest grant is the arena
    // minus kRedZoneBytes.
    EXPECT_EQ(partition().largestAllocation(), 64u * 1024 - zv::MemoryPartition::kRedZoneBytes);
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 20000, nullptr);
    // A 1-byte block right after a keeps a's range from joining the free tail once a is freed.
    sceKernelAllocPartitionMemory(2, "pin", kMemoryLowestAddress, 1, nullptr);
    sceKernelAllocPartitionMemory(2, "b", kMemoryLowestAddress, 30000, nullptr);
    sceKernelFreePartitionMemory(a);
    size_t largest = partition().largestAllocation();
    // Total free: a's hole of about 20000 bytes plus the tail of about 14 KiB after b. No single
    // range holds both.
    size_t totalFree = partition().arenaBytes() - partition().bytesInUse();
    EXPECT_LT(largest + 10000, totalFree) << "the hole of a and the tail are apart";
    // One byte over the largest range fails even though the total free would cover it.
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "over", kMemoryLowestAddress, uint32_t(largest + 1), nullptr),
              kMemoryErrorNoRoom);
    EXPECT_GT(sceKernelAllocPartitionMemory(2, "exact", kMemoryLowestAddress, uint32_t(largest), nullptr), 0);
}

#if defined(ZORVEL_ASAN)
TEST_F(MemoryPartitionTest, WritingPastABlockIsCaught) {
    int a = sceKernelAllocPartitionMemory(2, "scb", kMemoryLowestAddress, 100, nullptr);
    auto* head = static_cast<volatile uint8_t*>(sceKernelGetBlockHeadAddr(a));
    // Byte 99 is the last of the 100 asked for, so writing it is allowed.
    head[99] = 1;  // inside
    // Byte 100 is the first byte behind the block, where AddressSanitizer reports the write.
    EXPECT_DEATH(head[100] = 1, "AddressSanitizer");
}

TEST_F(MemoryPartitionTest, FreedBlockIsPoisoned) {
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 64, nullptr);
    auto* head = static_cast<volatile uint8_t*>(sceKernelGetBlockHeadAddr(a));
    sceKernelFreePartitionMemory(a);
    // Once freed, the block's head byte is poisoned, so the write is reported.
    EXPECT_DEATH(head[0] = 1, "AddressSanitizer");
}
#endif

}  // namespace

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
    zv::MemoryPartition& partition() { return zv::MemoryPartition::user(); }
};

TEST_F(MemoryPartitionTest, BlocksAreNamedAlignedAndListedByAddress) {
    int a = sceKernelAllocPartitionMemory(2, "buf", kMemoryLowestAddress, 100, nullptr);
    int b = sceKernelAllocPartitionMemory(2, "uf", kMemoryLowestAddress, 4096, nullptr);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    auto* headA = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(a));
    auto* headB = static_cast<uint8_t*>(sceKernelGetBlockHeadAddr(b));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(headA) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(headB) % 16, 0u);
    EXPECT_LT(headA, headB) << "first fit from the lowest address";
    auto blocks = partition().liveBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "buf");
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
    int c = sceKernelAllocPartitionMemory(2, "c", kMemoryLowestAddress, 500, nullptr);
    EXPECT_EQ(sceKernelGetBlockHeadAddr(c), headA);
    int high = sceKernelAllocPartitionMemory(2, "high", kMemoryHighestAddress, 500, nullptr);
    EXPECT_GT(sceKernelGetBlockHeadAddr(high), sceKernelGetBlockHeadAddr(b));
}

TEST_F(MemoryPartitionTest, ErrorsAreNegativeResults) {
    EXPECT_EQ(sceKernelAllocPartitionMemory(1, "x", kMemoryLowestAddress, 16, nullptr), kMemoryErrorUnknownPartition);
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "x", 7, 16, nullptr), kMemoryErrorBadPlacement);
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "huge", kMemoryLowestAddress, 25u * 1024 * 1024, nullptr),
              kMemoryErrorNoRoom);
    EXPECT_EQ(sceKernelFreePartitionMemory(12345), kMemoryErrorUnknownBlock);
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 16, nullptr);
    EXPECT_EQ(sceKernelFreePartitionMemory(a), 0);
    EXPECT_EQ(sceKernelFreePartitionMemory(a), kMemoryErrorUnknownBlock) << "freed twice";
    EXPECT_EQ(sceKernelGetBlockHeadAddr(a), nullptr);
    EXPECT_TRUE(partition().liveBlocks().empty());
}

TEST_F(MemoryPartitionTest, ArenaSizeIsConfigurableAndPeakIsTracked) {
    zv::test::resetPlatform(64 * 1024);
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 40 * 1024, nullptr);
    ASSERT_GT(a, 0);
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "b", kMemoryLowestAddress, 40 * 1024, nullptr), kMemoryErrorNoRoom);
    size_t peak = partition().peakBytesInUse();
    EXPECT_GE(peak, 40u * 1024);
    sceKernelFreePartitionMemory(a);
    EXPECT_EQ(partition().bytesInUse(), 0u);
    EXPECT_EQ(partition().peakBytesInUse(), peak);
}

// The largest allocation is what the largest free range takes, not the total
// free: exactly that size is granted, one byte more is not.
TEST_F(MemoryPartitionTest, LargestAllocationIsTheLargestFreeRange) {
    zv::test::resetPlatform(64 * 1024);
    EXPECT_EQ(partition().largestAllocation(), 64u * 1024 - zv::MemoryPartition::kRedZoneBytes);
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 20000, nullptr);
    sceKernelAllocPartitionMemory(2, "pin", kMemoryLowestAddress, 1, nullptr);
    sceKernelAllocPartitionMemory(2, "b", kMemoryLowestAddress, 30000, nullptr);
    sceKernelFreePartitionMemory(a);
    size_t largest = partition().largestAllocation();
    size_t totalFree = partition().arenaBytes() - partition().bytesInUse();
    EXPECT_LT(largest + 10000, totalFree) << "the hole of a and the tail are apart";
    EXPECT_EQ(sceKernelAllocPartitionMemory(2, "over", kMemoryLowestAddress, uint32_t(largest + 1), nullptr),
              kMemoryErrorNoRoom);
    EXPECT_GT(sceKernelAllocPartitionMemory(2, "exact", kMemoryLowestAddress, uint32_t(largest), nullptr), 0);
}

#if defined(ZORVEL_ASAN)
TEST_F(MemoryPartitionTest, WritingPastABlockIsCaught) {
    int a = sceKernelAllocPartitionMemory(2, "scb", kMemoryLowestAddress, 100, nullptr);
    auto* head = static_cast<volatile uint8_t*>(sceKernelGetBlockHeadAddr(a));
    head[99] = 1;  // inside
    EXPECT_DEATH(head[100] = 1, "AddressSanitizer");
}

TEST_F(MemoryPartitionTest, FreedBlockIsPoisoned) {
    int a = sceKernelAllocPartitionMemory(2, "a", kMemoryLowestAddress, 64, nullptr);
    auto* head = static_cast<volatile uint8_t*>(sceKernelGetBlockHeadAddr(a));
    sceKernelFreePartitionMemory(a);
    EXPECT_DEATH(head[0] = 1, "AddressSanitizer");
}
#endif

}  // namespace

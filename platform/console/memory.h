#pragma once
// Memory partitions of the console's kernel: named blocks from the user
// partition (partition 2). Block heads are aligned to at least 16 bytes.
#include <cstdint>

extern "C" {

// Block placement for sceKernelAllocPartitionMemory.
enum MemoryBlockPlacement {
    kMemoryLowestAddress = 0,  // first fit from the lowest free address
    kMemoryHighestAddress = 1, // first fit from the highest free address
};

// Error results (negative). Every other result is a block id (> 0).
enum MemoryError {
    kMemoryErrorUnknownPartition = -0x7FFDFEFF, // partition other than 2
    kMemoryErrorNoRoom = -0x7FFDFEF8,           // no free range large enough
    kMemoryErrorUnknownBlock = -0x7FFDFEFD,     // id never given or already freed
    kMemoryErrorBadPlacement = -0x7FFDFEFB,     // placement other than the two above
};

// Allocates a named block of `size` bytes in `partition` (only 2 exists).
// `name` may be empty but not null; it is copied. `addressHint` is unused.
// Returns the block id, or a MemoryError.
int sceKernelAllocPartitionMemory(int partition, const char* name, int placement, uint32_t size,
                                  void* addressHint);

// Address of the first byte of the block, or null for an unknown id.
void* sceKernelGetBlockHeadAddr(int blockId);

// Frees the block. Returns 0, or kMemoryErrorUnknownBlock.
int sceKernelFreePartitionMemory(int blockId);

// Our addition, not a call of the console's kernel: the live block of the
// user partition whose bytes hold `address`. Returns its id and puts its head
// and the bytes its creator asked for into *head and *size; returns
// kMemoryErrorUnknownBlock, writing nothing, when no live block holds the
// address (free space, the unused bytes behind a block, memory outside the
// partition). Pixmora uses it to keep the pixel operations of records that
// view part of a shared image's pixels inside that image's block. Never a
// point where the scheduler switches threads.
int zvFindPartitionBlock(const void* address, void** head, uint32_t* size);

// Writes back and invalidates the data cache. The host has a coherent cache,
// so this does nothing.
void sceKernelDcacheWritebackInvalidateAll(void);
}

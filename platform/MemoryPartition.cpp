/*
 * Serves the user partition from one aligned arena kept as a vector of blocks sorted by offset,
 * searched first-fit from the low or the high end. Each block's span is its size rounded up to 64
 * plus a 64-byte red zone. Under AddressSanitizer the arena starts poisoned and only requested
 * bytes are unpoisoned. Every method locks one mutex. The extern "C" entry points route console
 * calls to the single user() partition.
 */
#include "platform/MemoryPartition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/Scheduler.h"
#include "platform/console/memory.h"

#if defined(ZORVEL_ASAN)
#include <sanitizer/asan_interface.h>
// Without AddressSanitizer the macros only evaluate their arguments and do nothing.
#define ZV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ZV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ZV_POISON(address, size) ((void)(address), (void)(size))
#define ZV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace zv {

namespace {

// Only this partition id is served; sceKernelAllocPartitionMemory refuses any other.
constexpr int kUserPartition = 2;
// SIZE_MAX cannot be an offset inside any arena, so it marks failure.
constexpr size_t kNotFound = SIZE_MAX;

// roundUp(100, 64) is 128; roundUp(0, 64) stays 0.
size_t roundUp(size_t value, size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

void freeArena(uint8_t* arena) { std::free(arena); }

uint8_t* allocateArena(size_t bytes) {
    // aligned_alloc needs a size that is a multiple of the alignment, hence the rounding.
    return static_cast<uint8_t*>(std::aligned_alloc(MemoryPartition::kAlignment, roundUp(bytes, MemoryPartition::kAlignment)));
}

}  // namespace

MemoryPartition& MemoryPartition::user() {
    // Never destroyed: modules' threads stay parked at the end of a run with
    // records (fonts, images) in their blocks, until the process exits.
    static MemoryPartition* const partition = new MemoryPartition;
    return *partition;
}

MemoryPartition::MemoryPartition(size_t arenaBytes) { reset(arenaBytes); }

// Unpoisoned before the deleter frees it, so the allocator's own writes are not reported.
MemoryPartition::~MemoryPartition() {
    if (m_arena) ZV_UNPOISON(m_arena.get(), m_arenaBytes);
}

// An arena with live blocks moves to m_abandonedArenas and stays alive. One without blocks is
// freed when m_arena is reassigned. Ids restart at 1 and the counters restart at 0.
void MemoryPartition::reset(size_t arenaBytes) {
    std::lock_guard lock(m_mutex);
    if (m_arena) ZV_UNPOISON(m_arena.get(), m_arenaBytes);
    if (m_arena && !m_blocks.empty()) m_abandonedArenas.push_back(std::move(m_arena));
    m_arenaBytes = roundUp(arenaBytes, kAlignment);
    m_arena = {allocateArena(m_arenaBytes), freeArena};
    m_blocks.clear();
    m_nextId = 1;
    m_inUse = 0;
    m_peak = 0;
    poisonAll();
}

void MemoryPartition::poisonAll() { ZV_POISON(m_arena.get(), m_arenaBytes); }

// Lowest: the first gap in address order that fits. Blocks at [0,192) and [320,…) with span 128
// give 192. Highest: the top gap that fits, returning its end minus span.
size_t MemoryPartition::findRange(size_t span, int placement) const {
    if (placement == kMemoryLowestAddress) {
        size_t cursor = 0;
        for (const Block& block : m_blocks) {
            if (block.offset - cursor >= span) return cursor;
            cursor = block.offset + block.span;
        }
        return m_arenaBytes - cursor >= span ? cursor : kNotFound;
    }
    size_t end = m_arenaBytes;
    for (auto it = m_blocks.rbegin(); it != m_blocks.rend(); ++it) {
        size_t blockEnd = it->offset + it->span;
        if (end - blockEnd >= span) return end - span;
        end = it->offset;
    }
    return end >= span ? end - span : kNotFound;
}

int MemoryPartition::allocate(const char* name, int placement, uint32_t size) {
    if (placement != kMemoryLowestAddress && placement != kMemoryHighestAddress) return kMemoryErrorBadPlacement;
    std::lock_guard lock(m_mutex);
    // Size 100 gives 128 + 64 = 192. Size 0 counts as 1 (span 128), so every block gets its own
    // head.
    size_t span = roundUp(std::max<size_t>(size, 1), kAlignment) + kRedZoneBytes;
    size_t offset = findRange(span, placement);
    if (offset == kNotFound) return kMemoryErrorNoRoom;
    // A null name is kept as an empty string. Ids only grow until reset.
    Block block{m_nextId++, name ? name : "", size, offset, span};
    // Inserting in place keeps the offset order that findRange, blockHolding and largestAllocation
    // rely on.
    auto position = std::lower_bound(m_blocks.begin(), m_blocks.end(), offset,
                                     [](const Block& b, size_t o) { return b.offset < o; });
    m_blocks.insert(position, block);
    m_inUse += span;
    m_peak = std::max(m_peak, m_inUse);
    // Rounding padding and the red zone stay poisoned, so any access past size is reported.
    ZV_UNPOISON(m_arena.get() + offset, size);
    return block.id;
}

// An unknown or already freed id returns kMemoryErrorUnknownBlock; the whole span is poisoned
// again.
int MemoryPartition::free(int id) {
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_blocks.begin(), m_blocks.end(), [id](const Block& b) { return b.id == id; });
    if (it == m_blocks.end()) return kMemoryErrorUnknownBlock;
    ZV_POISON(m_arena.get() + it->offset, it->span);
    m_inUse -= it->span;
    m_blocks.erase(it);
    return 0;
}

void* MemoryPartition::headAddress(int id) const {
    std::lock_guard lock(m_mutex);
    for (const Block& block : m_blocks)
        if (block.id == id) return m_arena.get() + block.offset;
    return nullptr;
}

std::optional<MemoryBlockInfo> MemoryPartition::blockHolding(const void* address) const {
    std::lock_guard lock(m_mutex);
    // Compared as integers: the address may lie anywhere, inside the arena
    // or not.
    auto at = reinterpret_cast<uintptr_t>(address), arena = reinterpret_cast<uintptr_t>(m_arena.get());
    if (at < arena || at >= arena + m_arenaBytes) return std::nullopt;
    size_t offset = at - arena;
    // The first block starting beyond offset; the block before it is the only candidate.
    auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                                  [](size_t o, const Block& b) { return o < b.offset; });
    if (after == m_blocks.begin()) return std::nullopt;
    const Block& block = *std::prev(after);
    // Padding and red zone count as outside: a block at 192 with requested 100 holds offsets 192
    // to 291.
    if (offset - block.offset >= block.requested) return std::nullopt;
    return MemoryBlockInfo{block.id, block.name, block.requested, m_arena.get() + block.offset};
}

std::vector<MemoryBlockInfo> MemoryPartition::liveBlocks() const {
    std::lock_guard lock(m_mutex);
    std::vector<MemoryBlockInfo> result;
    for (const Block& block : m_blocks)
        result.push_back({block.id, block.name, block.requested, m_arena.get() + block.offset});
    return result;
}

size_t MemoryPartition::bytesInUse() const {
    std::lock_guard lock(m_mutex);
    return m_inUse;
}

// The largest gap minus the red zone, rounded down to 64. A 300-byte gap gives 236, then 192,
// whose span 256 fits. Gaps under 64 give 0.
size_t MemoryPartition::largestAllocation() const {
    std::lock_guard lock(m_mutex);
    size_t largest = 0;
    size_t cursor = 0;
    for (const Block& block : m_blocks) {
        largest = std::max(largest, block.offset - cursor);
        cursor = block.offset + block.span;
    }
    largest = std::max(largest, m_arenaBytes - cursor);
    return largest < kRedZoneBytes ? 0 : (largest - kRedZoneBytes) / kAlignment * kAlignment;
}

size_t MemoryPartition::peakBytesInUse() const {
    std::lock_guard lock(m_mutex);
    return m_peak;
}

}  // namespace zv

extern "C" {

int sceKernelAllocPartitionMemory(int partition, const char* name, int placement, uint32_t size, void*) {
    // Like each sce* entry point here, this calls the scheduler's platformCall before doing its
    // work.
    zv::Scheduler::instance().platformCall();
    if (partition != zv::kUserPartition) return kMemoryErrorUnknownPartition;
    return zv::MemoryPartition::user().allocate(name, placement, size);
}

void* sceKernelGetBlockHeadAddr(int blockId) {
    zv::Scheduler::instance().platformCall();
    return zv::MemoryPartition::user().headAddress(blockId);
}

int sceKernelFreePartitionMemory(int blockId) {
    zv::Scheduler::instance().platformCall();
    return zv::MemoryPartition::user().free(blockId);
}

// No scheduling point, unlike the console's calls: the pixel operations that
// ask on every call stay free of thread switches.
int zvFindPartitionBlock(const void* address, void** head, uint32_t* size) {
    // head and size are written only when a block is found; the return is the block id.
    std::optional<zv::MemoryBlockInfo> block = zv::MemoryPartition::user().blockHolding(address);
    if (!block) return kMemoryErrorUnknownBlock;
    *head = block->address;
    *size = block->size;
    return block->id;
}

// Only the scheduler call: nothing else is done.
void sceKernelDcacheWritebackInvalidateAll(void) { zv::Scheduler::instance().platformCall(); }
}

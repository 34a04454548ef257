#pragma once
// The user memory partition: a fixed arena carved into named blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zv {

struct MemoryBlockInfo {
    int id;
    std::string name;
    uint32_t size;  // bytes the caller asked for
    void* address;  // head of the block
};

class MemoryPartition {
public:
    static constexpr size_t kDefaultArenaBytes = 24u * 1024 * 1024;
    static constexpr size_t kAlignment = 64;  // heads and sizes are multiples of this
    // Bytes kept unused behind every block; poisoned under AddressSanitizer so
    // that writing past the end of a block is reported like a heap overflow.
    static constexpr size_t kRedZoneBytes = 64;

    // The partition every sce* call uses.
    static MemoryPartition& user();

    explicit MemoryPartition(size_t arenaBytes = kDefaultArenaBytes);
    ~MemoryPartition();
    MemoryPartition(const MemoryPartition&) = delete;
    MemoryPartition& operator=(const MemoryPartition&) = delete;

    // Returns a block id (> 0) or a negative MemoryError.
    int allocate(const char* name, int placement, uint32_t size);
    int free(int id);
    void* headAddress(int id) const;
    // The live block whose requested bytes hold `address`, if any.
    std::optional<MemoryBlockInfo> blockHolding(const void* address) const;

    // Starts afresh with an empty arena of the given size. Used by tests and at
    // start-up. Blocks still in use belong to threads that an ended run left
    // parked for good: their arena is kept, never freed, so that nothing those
    // threads (and the records they hold) point to goes away.
    void reset(size_t arenaBytes);

    std::vector<MemoryBlockInfo> liveBlocks() const;  // ordered by address
    size_t arenaBytes() const { return m_arenaBytes; }
    size_t bytesInUse() const;
    // The largest size allocate() would grant now: what the largest free
    // range holds, whatever the total free.
    size_t largestAllocation() const;
    size_t peakBytesInUse() const;

private:
    struct Block {
        int id;
        std::string name;
        uint32_t requested;
        size_t offset;
        size_t span;  // requested rounded up, plus the red zone
    };

    void poisonAll();
    size_t findRange(size_t span, int placement) const;

    mutable std::mutex m_mutex;
    size_t m_arenaBytes = 0;
    using Arena = std::unique_ptr<uint8_t[], void (*)(uint8_t*)>;
    Arena m_arena{nullptr, nullptr};
    std::vector<Arena> m_abandonedArenas;  // arenas reset while blocks were in use
    std::vector<Block> m_blocks;  // ordered by offset
    int m_nextId = 1;
    size_t m_inUse = 0;
    size_t m_peak = 0;
};

}  // namespace zv

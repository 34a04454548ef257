#pragma once
// The GE's swizzled block order, written out by hand for tests and
// benchmarks, independent of the library's own swizzling.
#include <cstdint>
#include <vector>

#include "pixmora.h"

namespace zv::test {

// The image's buffer in swizzled order: blocks 16 bytes wide and 8 rows
// high, each stored as 128 contiguous bytes, block rows one after another
// and the blocks of a block row left to right. Rows below the last whole
// block row and bytes right of the last whole block are not copied (0).
std::vector<uint32_t> swizzledCopy(const PxImage* image);

// Replaces the image's pixels with their swizzled order and sets `swizzled`.
void swizzleInPlace(PxImage* image);

}  // namespace zv::test

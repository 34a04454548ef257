#pragma once
// A row-order PxImage whose pixels a vector owns, made without Pixmora's image
// creators, so that drawing tests depend only on what they test.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pixmora.h"

namespace zv::test {

class TestImage {
public:
    // Every word of the textureWidth x textureHeight buffer, inside the
    // logical area and outside it, holds `fill`.
    TestImage(int width, int height, uint32_t fill = 0);
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    PxImage* get() { return &m_image; }
    const PxImage* get() const { return &m_image; }
    uint32_t* pixels() { return m_pixels.data(); }
    const std::vector<uint32_t>& buffer() const { return m_pixels; }
    int rowPixels() const { return m_image.textureWidth; }
    uint32_t at(int x, int y) const { return m_pixels[size_t(y) * m_image.textureWidth + x]; }

private:
    std::vector<uint32_t> m_pixels;
    PxImage m_image{};
};

}  // namespace zv::test

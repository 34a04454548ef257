/*
 * Fills a record through Pixmora's initImageRecord, then points its pixels at a vector padded to
 * the texture size.
 */
#include "support/TestImage.h"

#include <cassert>

#include "pixmora/imagememory.h"

namespace zv::test {

TestImage::TestImage(int width, int height, uint32_t fill) {
    [[maybe_unused]] bool made = pixmora::initImageRecord(&m_image, width, height);
    assert(made);
    m_pixels.assign(size_t(m_image.textureWidth) * m_image.textureHeight, fill);
    m_image.pixels = m_pixels.data();
}

}  // namespace zv::test

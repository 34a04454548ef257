#include "kernel/zorvel/HeadlessBackend.h"

namespace zv {

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : m_pacing(options.pacing), m_player(std::move(static_cast<PlaybackOptions&>(options))) {}

}  // namespace zv

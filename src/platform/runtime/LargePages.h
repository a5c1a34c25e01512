#pragma once

#include <cstddef>

/// Puts the heap on the system's large (2 MB) pages where it offers them. A race step walks
/// many small objects scattered over tens of megabytes, and on 4 kB pages much of its time
/// goes on address translation; on large pages it runs the same code about a sixth faster.
class LargePages {
public:
    /// Reserves heap room for `bytes` (rounded up to whole large pages) and advises the
    /// system to back it with large pages; big blocks are then kept in that heap rather than
    /// mapped on their own, and freed memory stays in it. Call once, early (the first thing
    /// main does); later calls only answer. True when the advice was taken; false where the
    /// system has no such pages or the heap cannot grow in place, which changes nothing else.
    static bool Enable(std::size_t bytes = kDefaultBytes);
    /// Whether an earlier Enable took.
    static bool enabled();

    static constexpr std::size_t kPage = std::size_t{2} << 20;
    /// More than a race scene and its racers take (about 30 MB).
    static constexpr std::size_t kDefaultBytes = std::size_t{128} << 20;
};

#pragma once
// LZSS encoder for the ring format that foundation/Lzss.h decodes: greedy matching over hash chains
// of three-byte prefixes, with the ring's initial zeros counted as history so leading runs of zero
// bytes compress too.

#include <cstdint>
#include <span>
#include <vector>

namespace tools {

// Kept for the test run's other tests (writtencache/WrittenCache.h).
std::vector<uint8_t> LzssEncode(std::span<const uint8_t> data);
// Never kept: for a writer that keeps its own bytes, made from these.
std::vector<uint8_t> LzssEncodeUnkept(std::span<const uint8_t> data);

} // namespace tools

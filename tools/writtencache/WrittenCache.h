#pragma once
// Bytes a writer made before, kept for the rest of a test run. The suite's tests encode the same
// pictures and archives over and over, each test in a process of its own: encoding was a fifth of
// the screen tests' time. The test command names a folder of the run's own in
// VESK_TEST_WRITTEN_CACHE; without it every call makes its bytes anew.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tools {

// A 128-bit digest of what decides a writer's bytes. Two inputs that differ in one 8-byte word
// never share a digest; others do by chance only.
class WrittenKey
{
public:
    explicit WrittenKey(std::string_view writer);

    void Add(std::span<const uint8_t> bytes);
    void Add(uint64_t value);

    uint64_t First() const { return m_first; }
    uint64_t Second() const { return m_second; }

private:
    void Word(uint64_t word);

    uint64_t m_first = 0x243F6A8885A308D3u;
    uint64_t m_second = 0x13198A2E03707344u;
};

// Below this many input bytes, finding kept bytes costs about what making them does.
constexpr size_t WRITTEN_KEPT_FROM = size_t{16} << 10;

// The bytes kept under the key in this run, or those `make` returns, then kept for the next call
// with the same key.
std::vector<uint8_t> CachedWrite(const WrittenKey& key, const std::function<std::vector<uint8_t>()>& make);

} // namespace tools

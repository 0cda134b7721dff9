#include "writtencache/WrittenCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace tools {

WrittenKey::WrittenKey(std::string_view writer)
{
    Add(std::span(reinterpret_cast<const uint8_t*>(writer.data()), writer.size()));
}

void WrittenKey::Word(uint64_t word)
{
    // Each step is a bijection of the state for a given word, so a changed word changes the digest.
    m_first = (m_first ^ word) * 0x9E3779B97F4A7C15u;
    m_first ^= m_first >> 32;
    m_second = (m_second + word) * 0xC2B2AE3D27D4EB4Fu;
    m_second ^= m_second >> 29;
}

void WrittenKey::Add(std::span<const uint8_t> bytes)
{
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        Word(word);
    }
    uint64_t tail = 0;
    if (at < bytes.size())
        std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    Word(tail);
    Word(bytes.size());
}

void WrittenKey::Add(uint64_t value)
{
    Word(value);
}

std::vector<uint8_t> CachedWrite(const WrittenKey& key, const std::function<std::vector<uint8_t>()>& make)
{
    const char* folder = std::getenv("VESK_TEST_WRITTEN_CACHE");
    if (folder == nullptr || *folder == '\0')
        return make();
    char name[40];
    std::snprintf(name, sizeof name, "%016llx%016llx", static_cast<unsigned long long>(key.First()),
                  static_cast<unsigned long long>(key.Second()));
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error) {
        std::vector<uint8_t> kept(size);
        std::ifstream in(path, std::ios::binary);
        if (in.read(reinterpret_cast<char*>(kept.data()), static_cast<std::streamsize>(size)) &&
            static_cast<uintmax_t>(in.gcount()) == size)
            return kept;
    }
    std::vector<uint8_t> made = make();
    // Written aside and renamed into place, so another test reads the whole bytes or none.
    std::filesystem::create_directories(folder, error);
    std::filesystem::path aside = path;
    aside += "." + std::to_string(std::random_device{}()) + ".part";
    {
        std::ofstream out(aside, std::ios::binary);
        out.write(reinterpret_cast<const char*>(made.data()), static_cast<std::streamsize>(made.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(aside, error);
            return made;
        }
    }
    std::filesystem::rename(aside, path, error);
    if (error)
        std::filesystem::remove(aside, error);
    return made;
}

} // namespace tools

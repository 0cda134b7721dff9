/*
 * Checks that CachedWrite runs the maker on every call while VESK_TEST_WRITTEN_CACHE is unset.
 * Once that variable names a folder, repeated key bytes return the kept bytes without calling the
 * maker. Changing a single input byte makes it call the maker again.
 */
#include "writtencache/WrittenCache.h"

#include <gtest/gtest.h>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

TEST(WrittenCache, KeptBytesComeBackForTheSameInputsOnlyAndNothingIsKeptWithoutAFolder)
{
    TempDir dir;
    const std::vector<uint8_t> input(100, 7);
    int made = 0;
    const auto make = [&] {
        ++made;
        return std::vector<uint8_t>{1, 2, static_cast<uint8_t>(made)};
    };
    const auto key_of = [](std::vector<uint8_t> bytes) {
        tools::WrittenKey key("test");
        key.Add(bytes);
        return key;
    };
    {
        // With no folder, both calls run make, so the second call returns that run's counter
        // value, 2.
        ScopedEnv unset("VESK_TEST_WRITTEN_CACHE", nullptr);
        tools::CachedWrite(key_of(input), make);
        EXPECT_EQ(tools::CachedWrite(key_of(input), make), (std::vector<uint8_t>{1, 2, 2}));
    }
    ScopedEnv folder("VESK_TEST_WRITTEN_CACHE", (dir.Path() / "written").c_str());
    EXPECT_EQ(tools::CachedWrite(key_of(input), make), (std::vector<uint8_t>{1, 2, 3}));
    // The second call with the folder set finds the kept {1, 2, 3}, so make is not called and the
    // counter stays at 3.
    EXPECT_EQ(tools::CachedWrite(key_of(input), make), (std::vector<uint8_t>{1, 2, 3}));
    std::vector<uint8_t> changed = input;
    changed[50] = 8;
    EXPECT_EQ(tools::CachedWrite(key_of(changed), make), (std::vector<uint8_t>{1, 2, 4}));
    // Four runs in all: two without a folder, one that fills the folder, and one for the changed
    // input.
    EXPECT_EQ(made, 4);
}

} // namespace

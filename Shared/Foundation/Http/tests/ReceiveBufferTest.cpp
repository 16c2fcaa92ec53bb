#include <ReceiveBuffer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace {

using qmt_http::CReceiveBuffer;

// Bytes appended in stretches of every size across many growths read back
// whole; shrinking and moving keep them.
TEST(ReceiveBuffer, KeepsEveryByteAcrossGrowthShrinkAndMove)
{
    CReceiveBuffer buffer;
    EXPECT_TRUE(buffer.empty());
    EXPECT_STREQ(buffer.data(), "");
    std::string expected;
    for (std::size_t stretch : {1u, 7u, 4095u, 4096u, 4097u, 65536u, 1u << 20, 3u, 5u << 20}) {
        std::string bytes(stretch, '\0');
        for (std::size_t i = 0; i < stretch; ++i)
            bytes[i] = static_cast<char>((expected.size() + i) * 31 % 251);
        buffer.Append(bytes.data(), bytes.size());
        expected += bytes;
        ASSERT_EQ(buffer.view(), expected);
        EXPECT_GE(buffer.capacity(), buffer.size());
    }
    buffer.Append(nullptr, 0);
    buffer.ShrinkToFit();
    EXPECT_EQ(buffer.capacity(), buffer.size());
    EXPECT_EQ(buffer.view(), expected);

    CReceiveBuffer moved(std::move(buffer));
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(moved.view(), expected);
    CReceiveBuffer assigned;
    assigned.Append("old", 3);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.view(), expected);
    assigned.Clear();
    EXPECT_TRUE(assigned.empty());
    EXPECT_EQ(assigned.capacity(), 0u);
}

// An answer of tens of megabytes moves into a block aligned to huge pages
// (grown by copying, never by reallocating it out of alignment); its bytes
// survive each growth and the shrink leaves such a block whole.
TEST(ReceiveBuffer, LargeAnswersMoveIntoHugePageBlocksWithEveryByte)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    CReceiveBuffer buffer;
    std::string expected;
    for (std::size_t stretch : {std::size_t(20) << 20, std::size_t(15) << 20, std::size_t(40) << 20, std::size_t(3)}) {
        std::string bytes(stretch, '\0');
        for (std::size_t i = 0; i < stretch; i += 4093)
            bytes[i] = static_cast<char>((expected.size() + i) % 253 + 1);
        bytes.back() = 'z';
        buffer.Append(bytes.data(), bytes.size());
        expected += bytes;
        ASSERT_EQ(buffer.size(), expected.size());
        ASSERT_TRUE(buffer.view() == expected);
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % kHugePage, 0u);
    EXPECT_EQ(buffer.capacity() % kHugePage, 0u);
    const std::size_t capacity = buffer.capacity();
    buffer.ShrinkToFit();
    EXPECT_EQ(buffer.capacity(), capacity);
    CReceiveBuffer moved(std::move(buffer));
    EXPECT_TRUE(moved.view() == expected);
}

// A length that cannot be held fails without losing what was received.
TEST(ReceiveBuffer, ImpossibleLengthThrowsAndKeepsTheBytes)
{
    CReceiveBuffer buffer;
    buffer.Append("abc", 3);
    EXPECT_THROW(buffer.Append("x", std::numeric_limits<std::size_t>::max() - 1), std::bad_alloc);
    EXPECT_EQ(buffer.view(), "abc");
    CReceiveBuffer empty;
    empty.ShrinkToFit();
    EXPECT_TRUE(empty.empty());
}

} // namespace

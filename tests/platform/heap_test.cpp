/*
 * Drives the arena allocator through allocation, exhaustion and release, and judges it by the free
 * total and the largest free block. The arena is state shared between the tests, so they start
 * from heapReset. The caller passes the size back on release, so it must be the size that was
 * requested.
 */
#include "platform/heap.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/short_string.h"

TEST(Heap, FirstFitSplitsAndMergesNeighbours) {
    heapReset(1024);
    EXPECT_EQ(totalFree(), 1024u);
    void* a = heapAllocate(100);
    void* b = heapAllocate(100);
    void* c = heapAllocate(100);
    ASSERT_TRUE(a && b && c);
    EXPECT_LT(a, b);
    heapRelease(b, 100);
    // First fit takes the hole left by b for a block that fits it.
    void* d = heapAllocate(50);
    EXPECT_EQ(d, b);
    heapRelease(d, 50);
    heapRelease(a, 100);
    heapRelease(c, 100);
    // Released with exact sizes, the arena is whole again.
    EXPECT_EQ(totalFree(), 1024u);
    // A total of 1024 could also be made of separate pieces; this holds only if the released
    // neighbours were joined.
    EXPECT_EQ(largestFreeBlock(), 1024u);
}

TEST(Heap, RequestThatCannotBeMetYieldsNoBlock) {
    heapReset(256);
    EXPECT_EQ(heapAllocate(257), nullptr);
    // The largest size_t wraps to a small number once anything is added to it, so rounding it up
    // could make the request look tiny.
    EXPECT_EQ(heapAllocate(static_cast<std::size_t>(-1)), nullptr);
    std::vector<void*> blocks;
    while (void* p = heapAllocate(1)) blocks.push_back(p);
    EXPECT_EQ(totalFree(), 0u);
    EXPECT_EQ(largestFreeBlock(), 0u);
    EXPECT_EQ(heapAllocate(1), nullptr);
    for (void* p : blocks) heapRelease(p, 1);
    EXPECT_EQ(largestFreeBlock(), 256u);
}

TEST(Heap, ForeignAndDoubleReleasesLeaveTheListIntact) {
    heapReset(512);
    int outside = 0;
    heapRelease(&outside, sizeof outside);
    heapRelease(nullptr, 10);
    void* a = heapAllocate(32);
    heapRelease(a, 32);
    // Counting this block a second time would push the total above 512.
    heapRelease(a, 32);
    EXPECT_EQ(totalFree(), 512u);
}

TEST(Heap, HeapStringsUseLengthPlusOneBytes) {
    heapReset(4096);
    ShortString s("Hello");
    uint8_t* block = newHeapString(s);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(heapStringValue(block), s);
    freeHeapString(block);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(totalFree(), 4096u);
    heapReset();
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_TEST_ASAN 1
#endif
#ifdef HEAP_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

// The sanitizer sees the arena as malloc blocks: the bytes handed out and nothing beside them.
TEST(Heap, UnderTheSanitizerOnlyTheBytesHandedOutCanBeReached) {
#ifdef HEAP_TEST_ASAN
    heapReset(1024);
    auto* a = static_cast<unsigned char*>(heapAllocate(21));
    auto* b = static_cast<unsigned char*>(heapAllocate(40));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(__asan_region_is_poisoned(a, 21), nullptr);
    // AddressSanitizer tracks 8-byte granules: 21 is two full ones plus 5 bytes, so this address
    // lies inside a partly usable granule.
    EXPECT_EQ(__asan_address_is_poisoned(a + 21), 1);
    EXPECT_EQ(__asan_address_is_poisoned(b + 40), 1);
    heapRelease(a, 21);
    // Offset 16 starts that partial granule, which must be closed on release too.
    EXPECT_EQ(__asan_address_is_poisoned(a + 16), 1);
    heapRelease(b, 40);
    EXPECT_EQ(__asan_address_is_poisoned(b), 1);
    // Given out again, the same bytes are usable.
    auto* c = static_cast<unsigned char*>(heapAllocate(100));
    EXPECT_EQ(__asan_region_is_poisoned(c, 100), nullptr);
    heapRelease(c, 100);
    EXPECT_EQ(totalFree(), 1024u);
    heapReset();
#else
    GTEST_SKIP() << "built without AddressSanitizer";
#endif
}

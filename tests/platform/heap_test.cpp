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
    EXPECT_EQ(largestFreeBlock(), 1024u);
}

TEST(Heap, RequestThatCannotBeMetYieldsNoBlock) {
    heapReset(256);
    EXPECT_EQ(heapAllocate(257), nullptr);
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

// RingQueue: first in, first out across wrap-arounds and growth, and what it lets go.
#include "engine/core/ring_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::RingQueue;

std::vector<int> contents(const RingQueue<int>& queue) { return {queue.begin(), queue.end()}; }

TEST(RingQueueTest, KeepsItsOrderAcrossWrapAroundsGrowthAndRemovals) {
    RingQueue<int> queue;
    int next = 0, expected_front = 0;
    // Rotating through a few elements wraps the ring many times; pushing more makes it grow
    // while its front is in the middle of the storage.
    for (int round = 0; round < 50; ++round) {
        queue.push_back(next++);
        if (queue.size() > 5) {
            EXPECT_EQ(queue.front(), expected_front++);
            queue.pop_front();
        }
    }
    for (int i = 0; i < 20; ++i) queue.push_back(next++);
    std::vector<int> want;
    for (int v = expected_front; v < next; ++v) want.push_back(v);
    EXPECT_EQ(contents(queue), want);
    EXPECT_EQ(queue.size(), want.size());

    queue.erase_if([](int v) { return v % 3 == 0; });
    std::erase_if(want, [](int v) { return v % 3 == 0; });
    EXPECT_EQ(contents(queue), want);
    EXPECT_EQ(queue[1], want[1]);

    queue.clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(contents(queue), std::vector<int>{});
    queue.assign(want.begin(), want.begin() + 3);
    EXPECT_EQ(contents(queue), std::vector<int>(want.begin(), want.begin() + 3));
}

TEST(RingQueueTest, WhatLeavesTheQueueIsLetGo) {
    RingQueue<std::shared_ptr<int>> queue;
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2);
    queue.push_back(first);
    queue.push_back(second);
    queue.pop_front();
    EXPECT_EQ(first.use_count(), 1) << "popped";
    queue.erase_if([](const std::shared_ptr<int>& p) { return *p == 2; });
    EXPECT_EQ(second.use_count(), 1) << "removed";
}

}  // namespace

// Test fixture: the input layer started on an 80 by 25 screen without a terminal.
#pragma once
#include <gtest/gtest.h>

#include "events/capture.h"
#include "platform/heap.h"
#include "platform/terminal/term_session.h"

class EventsRunning : public ::testing::Test {
protected:
    void SetUp() override {
        terminalStop();
        heapReset();
        ASSERT_TRUE(startEvents(80, 25));
    }
    void TearDown() override { stopEvents(); }
};

#pragma once
// The tests' view of StroviaWorld: set up before each test, torn down after.
#include <gtest/gtest.h>

#include "strovia/StroviaWorld.h"

namespace strovia_test {

class StroviaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string problem = m_world.setUp();
        ASSERT_EQ(problem, "");
    }
    void TearDown() override { m_world.tearDown(); }

    void writeMenuFile(const std::string& text) { m_world.writeMenuFile(text); }
    SvMenuList kept(SvMenuList list) {
        m_world.launchTables.push_back(list.launchTable);
        return list;
    }

    // Runs `body` on a scheduled thread and returns what it wrote to stderr.
    template <typename Body>
    std::string stderrOf(Body body) {
        ::testing::internal::CaptureStderr();
        zv::test::runScheduled(body);
        return ::testing::internal::GetCapturedStderr();
    }

    StroviaWorld m_world;
    RecordingHost& m_host = m_world.host;
};

}  // namespace strovia_test

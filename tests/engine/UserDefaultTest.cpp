/*
 * Checks that a key-value store keeps its writes on disk without a flush, even when the process
 * dies. Destroying the instance and asking for it again forces a read from the file, which is how
 * the tests tell stored data from data in memory. The crash tests fork: the child writes and then
 * exits or is killed, and the parent opens the store only afterwards. Batches group writes into
 * one commit, and a file that cannot be opened leaves a working store in memory.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/UserDefault.hpp"
#include "engine/FileUtils.hpp"
#include "support/EngineFixture.hpp"

using engine::UserDefault;

namespace {

class UserDefaultTest : public testing_support::EngineFixture {};

TEST_F(UserDefaultTest, MissingKeysYieldDefaults) {
    auto* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("absent", true));
    EXPECT_EQ(store->getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(store->getStringForKey("absent", "x"), "x");
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("absent", 2.5), 2.5);
}

TEST_F(UserDefaultTest, EveryTypeSurvivesReopeningTheStore) {
    auto* store = UserDefault::getInstance();
    // The odd characters here and the quotes and SQL text below must be stored as plain data.
    store->setBoolForKey("KEY)LOGIN_WITH_FB", true);
    store->setIntegerForKey("kEY_Pick_Two", -3);
    store->setFloatForKey("f", 0.25f);
    // 1/3 has no exact binary form, so passing it through a float or a short text would change it.
    store->setDoubleForKey("d", 1.0 / 3.0);
    store->setStringForKey("s", "it's \"quoted\"; DROP TABLE settings; --");
    store->setStringForKey("overwritten", "old");
    store->setStringForKey("overwritten", "new");
    store->setIntegerForKey("deleted", 1);
    store->deleteValueForKey("deleted");

    // Reopen without any flush: every write must already be on disk.
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("KEY)LOGIN_WITH_FB"));
    EXPECT_EQ(store->getIntegerForKey("kEY_Pick_Two"), -3);
    EXPECT_FLOAT_EQ(store->getFloatForKey("f"), 0.25f);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("s"), "it's \"quoted\"; DROP TABLE settings; --");
    EXPECT_EQ(store->getStringForKey("overwritten"), "new");
    EXPECT_FALSE(store->hasKey("deleted"));
}

TEST_F(UserDefaultTest, AWriteSurvivesAProcessKilledRightAfterItReturns) {
    // This test has not asked for the store before the fork, so it hands no open store of its own
    // to the child.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        UserDefault::getInstance()->setStringForKey("KEY_SAVED_QUESTION", "Who?");
        ::_exit(0);  // no close, no destructor: as if the phone killed the app here
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("KEY_SAVED_QUESTION"), "Who?");
}

// A child writes single keys and batches of five, telling the parent through a pipe after each
// call returns; the parent kills it with SIGKILL at a random moment. Reopened, the store must
// hold every write the child had seen return, and each batch whole or not at all.
TEST_F(UserDefaultTest, AProcessKilledAtAnyPointLeavesEveryReturnedWriteAndNoTornBatch) {
    // The fixed seed repeats the delays, though the point the child has reached still varies.
    std::mt19937 random(20261225);
    for (int round = 0; round < 6; ++round) {
        // Closed before the files are removed and before the fork, which must not inherit an open
        // store. The log and its index go too, or keys from an earlier round could return.
        UserDefault::destroyInstance();
        std::filesystem::remove(writableDir() + UserDefault::kFileName);
        std::filesystem::remove(writableDir() + std::string(UserDefault::kFileName) + "-wal");
        std::filesystem::remove(writableDir() + std::string(UserDefault::kFileName) + "-shm");
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(pipeEnds[0]);
            auto* store = UserDefault::getInstance();
            // Even numbers write one key, odd ones a batch; the loop ends only by the kill or a
            // failed pipe write.
            for (int i = 0;; ++i) {
                if (i % 2 == 0) {
                    store->setIntegerForKey("single" + std::to_string(i), i);
                } else {
                    // The batch ends with this block, so it is committed before its number goes
                    // into the pipe.
                    UserDefault::Batch batch;
                    for (int k = 0; k < 5; ++k) store->setIntegerForKey("batch" + std::to_string(i) + "_" + std::to_string(k), i);
                }
                if (::write(pipeEnds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        // The kill falls at a random point once the child is writing (a loaded machine may
        // take a while to start it).
        int lastReturned = -1;
        ASSERT_EQ(::read(pipeEnds[0], &lastReturned, sizeof lastReturned), static_cast<ssize_t>(sizeof lastReturned));
        ::usleep(std::uniform_int_distribution<int>(1000, 30000)(random));
        ::kill(child, SIGKILL);
        // Numbers sent before the kill are still in the pipe. Reading stops at end of file, which
        // comes only because the parent closed its own write end and the child is dead.
        for (int i = 0; ::read(pipeEnds[0], &i, sizeof i) == sizeof i;) lastReturned = i;
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto* store = UserDefault::getInstance();
        ASSERT_FALSE(logContains("in memory only")) << "the store did not reopen";
        // One call beyond the last report may have been committed before its number was sent. With
        // lastReturned = 6, singles and batches 0 to 6 must be complete, and batch 7 may be there
        // whole or missing.
        for (int i = 0; i <= lastReturned + 1; ++i) {
            if (i % 2 == 0) {
                // An unreported single may be present or not; either is right.
                if (i <= lastReturned) {
                    EXPECT_EQ(store->getIntegerForKey("single" + std::to_string(i), -1), i);
                }
                continue;
            }
            int present = 0;
            for (int k = 0; k < 5; ++k) present += store->hasKey("batch" + std::to_string(i) + "_" + std::to_string(k));
            if (i <= lastReturned) {
                EXPECT_EQ(present, 5) << "batch " << i << " returned but is not all there";
            } else {
                EXPECT_TRUE(present == 0 || present == 5) << "batch " << i << " is torn";
            }
        }
    }
}

TEST_F(UserDefaultTest, RewritingTheValueAKeyHoldsCommitsNothing) {
    auto* store = UserDefault::getInstance();
    store->setStringForKey("KEY_SAVED_QUESTION", "Who?");
    store->flush();  // an empty log, so that any commit would show as log bytes
    const std::string log = writableDir() + std::string(UserDefault::kFileName) + "-wal";
    ASSERT_EQ(std::filesystem::file_size(log), 0u);
    for (int i = 0; i < 50; ++i) store->setStringForKey("KEY_SAVED_QUESTION", "Who?");
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
    store->setStringForKey("KEY_SAVED_QUESTION", "Where?");
    EXPECT_GT(std::filesystem::file_size(log), 0u) << "a changed value must be committed";
}

TEST_F(UserDefaultTest, ABatchCommitsOnceWhenTheOutermostEnds) {
    auto* store = UserDefault::getInstance();
    {
        UserDefault::Batch outer;
        store->setIntegerForKey("a", 1);
        {
            UserDefault::Batch inner;
            store->setIntegerForKey("b", 2);
        }
        // Set and deleted in the same batch, after the inner one ended: the commit must carry the
        // net result.
        store->deleteValueForKey("a");
        store->setIntegerForKey("c", 3);
        EXPECT_EQ(store->getIntegerForKey("b"), 2) << "reads see the batch's writes at once";
    }
    // outer has ended with its block, so what reopening finds is what its commit wrote.
    UserDefault::destroyInstance();
    store = UserDefault::getInstance();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_EQ(store->getIntegerForKey("b"), 2);
    EXPECT_EQ(store->getIntegerForKey("c"), 3);
}

TEST_F(UserDefaultTest, UnreadableFileFallsBackToMemoryWithALogLine) {
    // Set before this test first asks for the store, so that its opening meets the missing
    // directory.
    engine::FileUtils::getInstance()->setWritablePath("/nonexistent-dir-for-test/");
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey("k", 4);
    EXPECT_EQ(store->getIntegerForKey("k"), 4);
    EXPECT_TRUE(logContains("in memory only"));
}

}  // namespace

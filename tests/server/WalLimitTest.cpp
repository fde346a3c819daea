// The write-ahead log stays bounded under steady writes with readers always about: it is
// truncated once it passes its limit, so the disk does not fill while the server runs.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "SqliteDatabase.hpp"

namespace caucora::server {
namespace {

TEST(WalLimit, TheLogStaysBoundedUnderWritesAndReads) {
    const auto folder = std::filesystem::temp_directory_path() / ("caucora-wal-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "test.sqlite").string();
    WalLimits limits;
    limits.checkpointPages = 64;
    limits.truncateBytes = 1 << 20;
    limits.journalSizeLimit = 1 << 20;
    std::uintmax_t largest = 0;
    {
        SqliteDatabase db(file, limits);
        db.write([](Connection& c) { c.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB)"); });
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        // Readers that keep reading while the writes go on, as the request threads do.
        for (int r = 0; r < 4; ++r) {
            threads.emplace_back([&] {
                while (!stop) {
                    db.read([](Connection& c) {
                        Statement& s = c.prepare("SELECT COUNT(*), SUM(length(v)) FROM t");
                        s.step();
                    });
                    // Requests come and go: a reader is not always in the middle of a read.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
        }
        // About 24 MiB of writes: 24 times the limit.
        const std::string value(4096, 'x');
        std::vector<std::thread> writers;
        for (int w = 0; w < 8; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; i < 768; ++i) {
                    db.write([&](Connection& c) {
                        c.prepare("INSERT OR REPLACE INTO t (k, v) VALUES (?1, ?2)").bind(1, (w * 768 + i) % 512).bindBlob(2, value).run();
                    });
                    // Steady load rather than a burst, as requests arrive.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        std::thread watcher([&] {
            while (!stop) {
                std::error_code ignored;
                largest = std::max(largest, std::filesystem::file_size(file + "-wal", ignored));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        for (auto& t : writers) t.join();
        stop = true;
        for (auto& t : threads) t.join();
        watcher.join();
    }
    // The log may pass the limit by what arrives while a truncate waits, not grow with the writes.
    EXPECT_LT(largest, 16u << 20) << "largest log: " << largest << " bytes";
    EXPECT_GT(largest, 0u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace caucora::server

#pragma once
// A benchmark's process, as a test fixture would set it up: every singleton reset, a fresh
// temporary writable folder and a silent log; on the way out everything is reset again in its
// declared order and the folder goes.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSlots.hpp"
#include "data/CMSql.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"

namespace bench_support {

class BenchWorkspace {
public:
    BenchWorkspace() {
        caucora::resetProcessState();
        std::string pattern = (std::filesystem::temp_directory_path() / "caucora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern + "/";
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setWritablePath(dir_);
    }
    ~BenchWorkspace() {
        caucora::resetProcessState();
        engine::AutoreleasePool::shared().clear();
        std::filesystem::remove_all(dir_);
        engine::setLogSink({});
    }
    BenchWorkspace(const BenchWorkspace&) = delete;
    BenchWorkspace& operator=(const BenchWorkspace&) = delete;

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// Connects the question store and fills it with `questions` rows in one transaction, the
// categories 1 to 5 in turn.
inline void fillQuestionStore(caucora::CMSql& store, int questions) {
    store.makeConnection();
    store.createDefaultTable();
    store.executeQuery("BEGIN");
    for (int i = 0; i < questions; ++i) {
        const std::string id = std::to_string(i);
        store.executeQuery("INSERT INTO question (idx,ques,choice1,choice2,choice3,choice4,ans,category,flag) "
                           "VALUES (?,?,?,?,?,?,?,?,0)",
                           {id, "Which of these answers belongs to question number " + id + "?", "First " + id,
                            "Second " + id, "Third " + id, "Fourth " + id, static_cast<long long>(i % 4 + 1),
                            static_cast<long long>(i % 5 + 1)});
    }
    store.executeQuery("COMMIT");
}

}  // namespace bench_support

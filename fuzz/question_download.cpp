// The question download (the reply's "allquestions" stored in the question file) and the
// picks that read those rows back, on any reply text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/CMSql.hpp"
#include "data/QuestionDownload.hpp"
#include "data/QuestionPick.hpp"
#include "engine/AutoreleasePool.hpp"
#include "support/FuzzEngine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::prepareEngine();
    // Each input starts from an empty store, so that a finding replays on its own.
    caucora::CMSql::destroyInstance();
    const std::string path = caucora::CMSql::databasePath();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    caucora::CMSql& store = *caucora::CMSql::shared();
    const caucora::QuestionDownloadResult result =
        caucora::storeDownloadedQuestions(store, std::string(reinterpret_cast<const char*>(data), size));
    if (result.stored < 0 || result.skipped < 0) __builtin_trap();
    for (const auto& row : store.queryRows("SELECT DISTINCT category FROM question LIMIT 8")) {
        const std::string category = row.empty() || !row[0] ? std::string() : *row[0];
        (void)caucora::pickQuestion(store, category);
    }
    (void)caucora::pickQuestion(store, "1");
    engine::AutoreleasePool::shared().clear();  // what the end of a frame does
    return 0;
}

// The question store's two hot paths, on 10,000 questions (2,000 a category):
//  - storing a download, from the reply text to rows, beside the plainest fast way SQLite
//    takes the same rows (one transaction, one prepared statement reused, same file settings
//    and schema);
//  - picking questions, one at a time, with the median of the single picks as a counter.
#include <benchmark/benchmark.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/CMSql.hpp"
#include "data/QuestionDownload.hpp"
#include "data/QuestionPick.hpp"
#include "data/QuestionSchema.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "support/BenchWorkspace.hpp"

namespace {

constexpr int kQuestions = 10000;
constexpr int kCategories = 5;

// One question as both storing benchmarks see it. The answer is the number of the right choice,
// from 1 to 4.
struct Row {
    std::string qid, question, choice1, choice2, choice3, choice4, category;
    int answer;
};

// Built on the first call and kept for the whole process, so references and string pointers into
// it stay valid. Row 7, for example, gets category 7 % 5 + 1 = 3 and answer 7 % 4 + 1 = 4, which
// is "Fourth answer 7".
const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::vector<Row> made;
        made.reserve(kQuestions);
        for (int i = 0; i < kQuestions; ++i) {
            const std::string n = std::to_string(i);
            made.push_back({n, "Which of these answers belongs to question number " + n + " of the trivia store?",
                            "First answer " + n, "Second answer " + n, "Third answer " + n, "Fourth answer " + n,
                            std::to_string(i % kCategories + 1), i % 4 + 1});
        }
        return made;
    }();
    return all;
}

// The same rows as a JSON reply, built once and shared by the benchmarks that store through the
// download path.
const std::string& replyText() {
    static const std::string text = [] {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
        w.StartObject();
        w.Key("allquestions");
        w.StartArray();
        for (const Row& r : rows()) {
            const std::string* choices[] = {&r.choice1, &r.choice2, &r.choice3, &r.choice4};
            w.StartObject();
            w.Key("qid"); w.String(r.qid.c_str());
            w.Key("question"); w.String(r.question.c_str());
            w.Key("choice1"); w.String(r.choice1.c_str());
            w.Key("choice2"); w.String(r.choice2.c_str());
            w.Key("choice3"); w.String(r.choice3.c_str());
            w.Key("choice4"); w.String(r.choice4.c_str());
            w.Key("category_id"); w.String(r.category.c_str());
            // The reply carries the right answer as the choice's text, not its number: answer 4
            // sends choices[3].
            w.Key("correct_answer"); w.String(choices[r.answer - 1]->c_str());
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    }();
    return text;
}

// The question file of the workspace removed, so that a download starts from nothing.
void removeQuestionFile() {
    // The connection is closed before its files go, so the next use can't carry on with a deleted
    // database. The write-ahead log and its shared-memory file go too, as they belong to the old
    // database. Removing a file that isn't there is no error, which covers the first iteration.
    caucora::CMSql::shared()->closeDataBase();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(caucora::CMSql::databasePath() + suffix);
}

void BM_StoreDownload(benchmark::State& state) {
    bench_support::BenchWorkspace workspace;
    // Made before the loop, so that building the text is not timed.
    const std::string& reply = replyText();
    for (auto _ : state) {
        state.PauseTiming();
        removeQuestionFile();
        state.ResumeTiming();
        // Starts with the connection closed and no file, so any opening and table making this call
        // does counts in its time, as it does in the reference below.
        const auto result = caucora::storeDownloadedQuestions(*caucora::CMSql::shared(), reply);
        // A run that stored fewer rows would look faster than it is, so it is reported as an
        // error.
        if (result.stored != kQuestions) state.SkipWithError("not every question was stored");
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_StoreDownload)->Unit(benchmark::kMillisecond);

// The reference: rows already in memory, one transaction, one statement reused.
void BM_StoreReferenceOneTransaction(benchmark::State& state) {
    bench_support::BenchWorkspace workspace;
    // Fetched before the loop, to keep the making of the rows out of the time.
    const std::vector<Row>& all = rows();
    for (auto _ : state) {
        state.PauseTiming();
        removeQuestionFile();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(caucora::CMSql::databasePath().c_str(), &db);
        // The journal mode can't be switched to WAL inside a transaction, so the settings come
        // before BEGIN.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, caucora::schema::kCreateQuestionTable, nullptr, nullptr, nullptr);
        sqlite3_exec(db, caucora::schema::kCreateQuestionCategoryIndex, nullptr, nullptr, nullptr);
        // Without this, each insert would be a transaction of its own, and 10,000 commits would
        // swamp the cost of the rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO question (idx, ques, choice1, choice2, choice3, choice4, ans, category, flag)"
                           " VALUES (?,?,?,?,?,?,?,?,0)",
                           -1, &insert, nullptr);
        for (const Row& r : all) {
            // Parameters count from 1. SQLITE_STATIC makes SQLite use the strings in place without
            // copying them, which holds because the rows outlive the statement.
            sqlite3_bind_text(insert, 1, r.qid.c_str(), static_cast<int>(r.qid.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, r.question.c_str(), static_cast<int>(r.question.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, r.choice1.c_str(), static_cast<int>(r.choice1.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, r.choice2.c_str(), static_cast<int>(r.choice2.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, r.choice3.c_str(), static_cast<int>(r.choice3.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, r.choice4.c_str(), static_cast<int>(r.choice4.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 7, r.answer);
            sqlite3_bind_text(insert, 8, r.category.c_str(), static_cast<int>(r.category.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            // A stepped statement must be reset before it can be bound again. The old bindings
            // survive a reset, but the next row overwrites all eight.
            sqlite3_reset(insert);
        }
        // Finalized before the close below, since sqlite3_close refuses a connection that still
        // has statements.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();  // the store keeps its connection open as well
        // Closing the last connection to a WAL database normally copies the log back into the main
        // file, work that would otherwise be timed here.
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_StoreReferenceOneTransaction)->Unit(benchmark::kMillisecond);

// 1,000 picks from the full store, categories in turn; each pick timed on its own.
void BM_PickQuestion(benchmark::State& state) {
    bench_support::BenchWorkspace workspace;
    caucora::CMSql& store = *caucora::CMSql::shared();
    // Filled once, outside the loop. A run takes 200 picks from each category of 2,000, so no
    // category runs dry before the flags are reset.
    caucora::storeDownloadedQuestions(store, replyText());
    std::vector<double> micros;
    for (auto _ : state) {
        // This update is part of the iteration's time but not of the single picks, whose clock
        // starts further down.
        store.executeQuery("UPDATE question SET flag = 0");  // the same store for every run
        // Only the last iteration's picks are kept, so the counters describe that run alone.
        micros.clear();
        for (int pick = 0; pick < 1000; ++pick) {
            const auto start = std::chrono::steady_clock::now();
            // Categories are the texts "1" to "5": pick 0 asks for "1", pick 4 for "5" and pick 5
            // for "1" again.
            auto question = caucora::pickQuestion(store, std::to_string(pick % kCategories + 1));
            const auto end = std::chrono::steady_clock::now();
            if (!question) state.SkipWithError("no question");
            benchmark::DoNotOptimize(question);
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        // Emptied after the last pick, so objects left in the pool neither pile up across
        // iterations nor add their release to a single pick's time.
        engine::AutoreleasePool::shared().clear();
    }
    std::sort(micros.begin(), micros.end());
    // With 1,000 sorted times, the median is the one at index 500 and p90 the one at index 900.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_PickQuestion)->Unit(benchmark::kMillisecond);

}  // namespace

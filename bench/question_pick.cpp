// The pick of the next question at 1,000, 10,000 and 100,000 stored questions (five
// categories), beside its floor: reading one question row by rowid and marking it asked, with
// statements prepared once, on the same connection. The two are interleaved
// pick by pick in one run, each call timed on its own; counters give the medians, the ratio of
// the medians, and the pick's p99 and maximum (the first pick of a category after the store
// changed reads that category's unasked ids once).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/CMSql.hpp"
#include "data/QuestionPick.hpp"
#include "data/QuestionSchema.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "support/BenchWorkspace.hpp"

namespace {

constexpr int kCategories = 5;
constexpr int kPicksPerRun = 1000;

// The floor: one row read by rowid and marked asked, nothing else, with statements prepared
// once on the store's own connection, in a copy of the question table (so the floor's marks
// leave the pick's questions alone).
class Floor {
public:
    explicit Floor(caucora::CMSql& store) : store_(store) {
        std::string create = caucora::schema::kCreateQuestionTable;
        create.replace(create.find("question"), 8, "floor_question");
        store_.executeQuery(create);
        store_.executeQuery("INSERT INTO floor_question SELECT * FROM question");
        // The same index as the question table, which a mark has to keep up to date too.
        store_.executeQuery("CREATE INDEX floor_by_category_flag ON floor_question (category, flag)");
    }
    bool readAndMark(long long rowid) {
        const auto rows = store_.queryRows(kSelect, {rowid});
        benchmark::DoNotOptimize(rows);
        return !rows.empty() && store_.executeQuery(kMark, {rowid}) == caucora::CMSql::kOk;
    }

private:
    inline static const std::string kSelect =
        std::string("SELECT ") + caucora::schema::kQuestionColumns + " FROM floor_question WHERE rowid = ?";
    inline static const std::string kMark = "UPDATE floor_question SET flag = 1 WHERE rowid = ?";
    caucora::CMSql& store_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_PickBesideItsFloor(benchmark::State& state) {
    const int questions = static_cast<int>(state.range(0));
    bench_support::BenchWorkspace workspace;
    caucora::CMSql& store = *caucora::CMSql::shared();
    bench_support::fillQuestionStore(store, questions);
    Floor floor(store);
    std::vector<double> picks, floors;
    for (auto _ : state) {
        store.executeQuery("UPDATE question SET flag = 0");  // the same store for every run
        for (int n = 0; n < kPicksPerRun; ++n) {
            const auto start = std::chrono::steady_clock::now();
            auto question = caucora::pickQuestion(store, std::to_string(n % kCategories + 1));
            const auto picked = std::chrono::steady_clock::now();
            if (!question) state.SkipWithError("no question");
            benchmark::DoNotOptimize(question);
            const long long rowid = 1 + engine::randomNonNegative() % questions;
            const auto floorStart = std::chrono::steady_clock::now();
            if (!floor.readAndMark(rowid)) state.SkipWithError("floor row missing");
            const auto floorEnd = std::chrono::steady_clock::now();
            picks.push_back(std::chrono::duration<double, std::micro>(picked - start).count());
            floors.push_back(std::chrono::duration<double, std::micro>(floorEnd - floorStart).count());
        }
        engine::AutoreleasePool::shared().clear();
    }
    const double pickMedian = median(picks), floorMedian = median(floors);
    std::sort(picks.begin(), picks.end());
    state.counters["pick_median_us"] = pickMedian;
    state.counters["floor_median_us"] = floorMedian;
    state.counters["pick_to_floor"] = pickMedian / floorMedian;
    state.counters["pick_p99_us"] = picks[picks.size() * 99 / 100];
    state.counters["pick_max_us"] = picks.back();
}
BENCHMARK(BM_PickBesideItsFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

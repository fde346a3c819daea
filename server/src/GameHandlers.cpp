/*
 * Registers the game routes, turning request bodies into calls on Games and Accounts and their
 * results into replies. The read helpers check a body's form and throw BadRequest, while the game
 * rules are left to Games. Most handlers build a reply from the GameView they get back, but a turn
 * report builds its reply inside the write that records it. The handlers keep references to
 * `games` and `accounts`, so both must outlive the router.
 */
#include "Errors.hpp"
#include "Handlers.hpp"
#include "Views.hpp"

namespace caucora::server {

namespace {

std::string gameReply(const GameView& view, const char* text) {
    Reply reply(true, text);
    writeGame(reply, view);
    return reply.finish();
}

// Accepts only a string holding a number from 0 to 1000: "12" passes, while a bare JSON 12, "-1"
// and "1001" are refused. The limit also makes the narrowing to int lossless.
int statNumber(const rapidjson::Value& entry, const char* name) {
    auto it = entry.FindMember(name);
    std::int64_t n = 0;
    if (it == entry.MemberEnd() || !it->value.IsString() || !parseDecimal(it->value.GetString(), n) || n < 0 ||
        n > 1000) {
        throw BadRequest(std::string("correct_incorrect_stat needs \"") + name + "\" as a decimal string");
    }
    return static_cast<int>(n);
}

// "correct_incorrect_stat": [{"<category>": {"totalquestion": "n", "totalcorrect": "n", ...}, ...}]
std::vector<CategoryTally> readStat(const RequestBody& b) {
    // A missing or null member gives an empty list, so a report without statistics is still valid.
    std::vector<CategoryTally> out;
    const rapidjson::Value* stat = b.value("correct_incorrect_stat");
    if (!stat || stat->IsNull()) return out;
    if (!stat->IsArray()) throw BadRequest("correct_incorrect_stat must be an array");
    // Shared by all the array's elements, so a category counts as repeated even when its two
    // entries sit in different objects.
    std::array<bool, kCategoryCount + 1> seen{};
    for (const auto& element : stat->GetArray()) {
        if (!element.IsObject()) throw BadRequest("correct_incorrect_stat must hold objects");
        for (const auto& m : element.GetObject()) {
            std::int64_t category = 0;
            // Must come before `seen` is indexed, since the key is client text and could otherwise
            // reach outside the array.
            if (!parseDecimal(m.name.GetString(), category) || category < 1 || category > kCategoryCount) {
                throw BadRequest("correct_incorrect_stat is keyed by category 1 to 5");
            }
            if (seen[static_cast<size_t>(category)]) throw BadRequest("correct_incorrect_stat repeats a category");
            seen[static_cast<size_t>(category)] = true;
            if (!m.value.IsObject()) throw BadRequest("correct_incorrect_stat entries must be objects");
            const int asked = statNumber(m.value, "totalquestion");
            const int right = statNumber(m.value, "totalcorrect");
            // Keeps the wrong answers, asked minus right, from going below zero. For example, key
            // "2" with "10" asked and "7" right becomes the tally {2, 10, 7}, and 7 asked with 10
            // right is refused.
            if (right > asked) throw BadRequest("correct_incorrect_stat counts more right answers than questions");
            out.push_back(CategoryTally{static_cast<int>(category), asked, right});
        }
    }
    return out;
}

// Empty text counts as false, so an optional flag may be left blank; anything else but "0" and
// "1", such as "true", is malformed.
bool readFlag(const RequestBody& b, const char* name) {
    const std::string v = b.text(name);
    if (v == "1") return true;
    if (v == "0" || v.empty()) return false;
    throw BadRequest(std::string("Member \"") + name + "\" must be 0 or 1");
}

TurnReport readReport(const RequestBody& b) {
    TurnReport r;
    r.gameId = b.id("game_id");
    // The mode stays unset when the client sends none, so that the report does not claim a mode
    // the request never named. The fallback passed here is never used, since the text is known not
    // to be empty.
    if (!b.text("game_mode").empty()) r.mode = readMode(b, GameMode::FullPrimary);
    r.right = readFlag(b, "rightOrwrong");
    // 0 is allowed here although real categories run from 1 to 5, so it stands for no category
    // given.
    r.category = static_cast<int>(b.integer("category_id", 0, kCategoryCount, 0));
    r.stateId = b.text("state_id");
    r.score = static_cast<int>(b.integer("score", 0, 1000000, 0));
    r.secondsUsed = static_cast<int>(b.integer("game_time", 0, 1000000, 0));
    // Reported by the client, but decided here; read only to check their form.
    readFlag(b, "completeBit");
    readFlag(b, "all_state_completed");
    b.text("result_bit");
    // Without a mode it is not known here which kind of game is reported, so the statistics are
    // read then too. For a report marked Full Primary they are neither read nor checked.
    if (!r.mode || *r.mode == GameMode::SuperTuesday) r.byCategory = readStat(b);
    return r;
}

}  // namespace

// Only an empty mode takes the fallback; an unknown one such as "3" is an error and is not quietly
// replaced.
GameMode readMode(const RequestBody& body, GameMode fallback) {
    const std::string mode = body.text("game_mode");
    if (mode.empty()) return fallback;
    if (mode == "1") return GameMode::FullPrimary;
    if (mode == "2") return GameMode::SuperTuesday;
    throw BadRequest("game_mode must be 1 or 2");
}

void addGameHandlers(Router& router, Games& games, Accounts& accounts) {
    router.json("/game/createGame", [&](const RequestBody& b, const Caller&) {
        std::int64_t candidate = 0;
        // A candidate id that does not parse is a Refusal, not a BadRequest, so the player sees
        // the message as an ordinary reply.
        if (!parseDecimal(b.text("candidate_id"), candidate)) throw Refusal("Please choose a candidate");
        const GameView view = games.create(b.id("user_id"), candidate, b.text("facebook_id"),
                                           readMode(b, GameMode::FullPrimary));
        return gameReply(view, "Game created");
    });

    router.json("/game/playYourGame", [&](const RequestBody& b, const Caller&) {
        // The result is dropped on purpose: the call only rejects a malformed game_mode, and the
        // game is found by its id.
        readMode(b, GameMode::FullPrimary);
        return gameReply(games.open(b.id("user_id"), b.id("game_id")), "Game");
    });

    router.json("/game/turnChange_After_WrongAnswer", [&](const RequestBody& b, const Caller& caller) {
        const TurnReport report = readReport(b);
        // Filled by replyFor while report runs, and returned afterwards. The callbacks capture
        // this handler's locals by reference, so they must not be kept past the call to report. A
        // write may be tried more than once; assigning the whole text each time leaves only the
        // last try's reply.
        std::string text;
        // The reply is stored for a retry of its key inside the report's own write: the report
        // and its replay record commit together, in one commit.
        Games::ReportWrite alsoWrite;
        alsoWrite.replyFor = [&](const GameView& after) {
            // The turn end reads only the envelope; the standing is for tools and tests.
            Reply reply(true, "Turn reported");
            writeGameStanding(reply, after);
            text = reply.finish();
            return text;
        };
        alsoWrite.store = [&](Connection& c, const std::string& reply) {
            // pendingReply is null when there is no reply to keep for this request, and then
            // nothing is stored. Using the connection passed in is what puts the record in the
            // report's own transaction.
            if (caller.pendingReply) caller.pendingReply->storeIn(c, reply);
        };
        games.report(b.id("user_id"), report, alsoWrite);
        return text;
    });

    router.json("/game/deleteGame", [&](const RequestBody& b, const Caller&) {
        readMode(b, GameMode::FullPrimary);
        games.concede(b.id("user_id"), b.id("game_id"));
        return envelope(true, "You conceded the race");
    });

    router.json("/game/replayGame", [&](const RequestBody& b, const Caller&) {
        readMode(b, GameMode::FullPrimary);
        return gameReply(games.rematch(b.id("user_id"), b.id("game_id")), "Rematch created");
    });

    router.json("/game/get_my_result", [&](const RequestBody& b, const Caller&) {
        const GameView view = games.open(b.id("user_id"), b.id("game_id"));
        Reply reply(true, "Result");
        writeGame(reply, view);
        const auto& winner = view.game.winner;
        // The name is empty both for a tie and for a game still open, so this member alone does
        // not tell the two apart.
        reply.member("winner_username", winner == Outcome::Seat0   ? view.players[0].username
                                        : winner == Outcome::Seat1 ? view.players[1].username
                                                                   : std::string());
        return reply.finish();
    });

    router.json("/game/getMyGames", [&](const RequestBody& b, const Caller&) {
        return games.listReply(b.id("user_id"), gamesListReply);
    });

    router.json("/game/gameStatsByCandidateAndCategory", [&](const RequestBody& b, const Caller&) {
        const std::int64_t userId = b.id("user_id");
        accounts.user(userId);
        Reply reply(true, "Statistics");
        reply.beginArray("GameStats");
        for (const CandidateCount& c : games.candidateStats(userId)) {
            reply.beginObject()
                .decimal("candidate_id", c.candidate)
                .member("CandidateName", accounts.candidateName(c.candidate))
                .decimal("totalGamewithThisCandidate", c.games)
                .decimal("totalWon", c.won)
                .decimal("totalLoss", c.lost)
                .endObject();
        }
        reply.endArray();
        // Spreads the counts out by category number, so that the loop below can write all five
        // categories in order, including those for which categoryStats returned nothing. Slot 0 is
        // never written to the reply.
        std::array<CategoryCount, kCategoryCount + 1> byCategory{};
        for (const CategoryCount& c : games.categoryStats(userId)) byCategory[static_cast<size_t>(c.category)] = c;
        reply.beginArray("CategoryStats");
        // The number comes from the loop and not from c.category, because an unfilled slot carries
        // no category of its own. Wrong answers are derived: 10 answered with 7 right gives 3.
        for (int category = 1; category <= kCategoryCount; ++category) {
            const CategoryCount& c = byCategory[static_cast<size_t>(category)];
            reply.beginObject()
                .decimal("category_id", category)
                .member("category_name", kCategoryNames[static_cast<size_t>(category)])
                .decimal("totalGameofThisCat", c.answered)
                .decimal("totalRightAnsOfCat", c.right)
                .decimal("totalWrongAnsOfCat", c.answered - c.right)
                .endObject();
        }
        reply.endArray();
        return reply.finish();
    });

    router.json("/game/badgeCountToZero", [&](const RequestBody& b, const Caller&) {
        accounts.resetBadge(b.id("user_id"));
        return envelope(true, "Badge cleared");
    });
}

}  // namespace caucora::server

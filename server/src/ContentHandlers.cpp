/*
 * Registers the JSON routes that serve the loaded content: the question bank, its version, the app
 * details and the candidates. They only read, and none of them looks at the caller. The version
 * and candidate handlers keep a reference to `content`, which must therefore outlive the router.
 */
#include <memory>

#include "Errors.hpp"
#include "Handlers.hpp"
#include "Reply.hpp"

namespace caucora::server {

namespace {

std::string questionsReply(const Content& content) {
    Reply reply(true, "Questions");
    reply.member("version_number", content.questionVersion);
    reply.beginArray("allquestions");
    for (const Question& q : content.questions) {
        reply.beginObject()
            .member("qid", q.id)
            .member("question", q.text)
            .member("choice1", q.choices[0])
            .member("choice2", q.choices[1])
            .member("choice3", q.choices[2])
            .member("choice4", q.choices[3])
            .decimal("category_id", q.category)
            .member("correct_answer", q.correctAnswer)
            .endObject();
    }
    reply.endArray();
    return reply.finish();
}

// Called once per value of `withdrawn`, so a candidate lands in exactly one of the two arrays. The
// array is written even when nobody matches.
void writeCandidates(Reply& reply, const Content& content, const char* name, bool withdrawn) {
    reply.beginArray(name);
    for (const Candidate& c : content.candidates) {
        if (c.withdrawn != withdrawn) continue;
        reply.beginObject().decimal("id", c.id).member("name", c.name).endObject();
    }
    reply.endArray();
}

}  // namespace

void addContentHandlers(Router& router, const Content& content) {
    // The bank does not change while the server runs, so its reply is built once.
    auto questions = std::make_shared<const std::string>(questionsReply(content));
    // The handler shares ownership of the text, so it stays alive after this function returns;
    // each request gets its own copy.
    router.json("/game/getQuestions", [questions](const RequestBody&, const Caller&) { return *questions; });

    // Sends the same string as the questions reply, so a client can compare it with the version it
    // holds before fetching the whole bank.
    router.json("/user/getLatestVersion", [&content](const RequestBody&, const Caller&) {
        return Reply(true, "Latest version").member("version_number", content.questionVersion).finish();
    });

    router.json("/game/checkAppDetail", [](const RequestBody& b, const Caller&) {
        return Reply(true, "App detail")
            .member("app_name", "Caucora Democratic Primary")
            .member("app_version", b.text("app_version"))
            .member("build_version", b.text("build_version"))
            .decimal("update_required", 0)
            .finish();
    });

    router.json("/user/getParties_Candidates", [&content](const RequestBody& b, const Caller&) {
        const std::string party = b.text("party_id");
        // An empty party_id skips the check and gets the server's one party; any other value must
        // match it exactly.
        if (!party.empty() && party != content.partyId) throw Refusal("Unknown party");
        Reply reply(true, "Candidates");
        writeCandidates(reply, content, "all_candidates", false);
        writeCandidates(reply, content, "withdraw_candidates", true);
        return reply.finish();
    });
}

}  // namespace caucora::server

/*
 * Turns the content folder into one Content value, or throws ContentError at the first broken
 * rule. loadContent starts libsodium, which the question version's hash needs, and then passes the
 * same Content through the loaders, which append to it. Portraits must come after candidates,
 * since one picture is read per loaded candidate id. The loaders fetch JSON members through
 * Reader, whose `where` text puts the file and entry in front of the error message.
 */
#include "Content.hpp"

#include <rapidjson/document.h>
#include <sodium.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace caucora::server {

// Indexed directly by category number, so the order here must match the numbers used in the
// question file; the blank at 0 saves subtracting 1.
const std::array<const char*, kCategoryCount + 1> kCategoryNames = {
    "", "Foreign Policy", "Geography", "State Trivia", "Candidates", "US History"};

namespace {

namespace fs = std::filesystem;
using rapidjson::Value;

// Reads in binary mode so that no newline is translated: the question version is hashed from these
// bytes, and the pictures would be damaged by any change. An empty file gives an empty string, not
// an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The document may outlive `text`, because this form of Parse copies the strings it finds instead
// of pointing into the source buffer.
rapidjson::Document parseFile(const fs::path& path) {
    const std::string text = readFile(path);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        throw ContentError(path.string() + ": not a JSON object");
    }
    return document;
}

// Small checked accessors: a content file with a wrong type names the member at fault.
struct Reader {
    // Starts as the entry's position in the file and can be replaced once a better name, such as
    // the question's id, has been read.
    std::string where;

    // Never returns, so the accessors can use a value right after the check that would have failed
    // on it.
    [[noreturn]] void fail(const std::string& what) const { throw ContentError(where + ": " + what); }

    // The returned reference points into the parsed document and is valid only while that document
    // lives.
    const Value& member(const Value& object, const char* name) const {
        if (!object.IsObject()) fail("expected an object");
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) fail(std::string("missing \"") + name + "\"");
        return it->value;
    }
    std::string text(const Value& object, const char* name) const {
        const Value& v = member(object, name);
        if (!v.IsString() || v.GetStringLength() == 0) fail(std::string("\"") + name + "\" must be a non-empty string");
        return std::string(v.GetString(), v.GetStringLength());
    }
    // Both bounds are inclusive. IsInt also refuses numbers with a fraction and those past the int
    // range, so GetInt is only reached for a value that fits.
    int integer(const Value& object, const char* name, int low, int high) const {
        const Value& v = member(object, name);
        if (!v.IsInt() || v.GetInt() < low || v.GetInt() > high) {
            fail(std::string("\"") + name + "\" must be an integer from " + std::to_string(low) + " to " +
                 std::to_string(high));
        }
        return v.GetInt();
    }
    // A missing flag means false, but a present one of another type is an error. Unlike member(),
    // this does not check that `object` is an object, so callers read a required member from the
    // entry first.
    bool flag(const Value& object, const char* name) const {
        auto it = object.FindMember(name);
        if (it == object.MemberEnd()) return false;
        if (!it->value.IsBool()) fail(std::string("\"") + name + "\" must be true or false");
        return it->value.GetBool();
    }
    const Value& array(const Value& object, const char* name) const {
        const Value& v = member(object, name);
        if (!v.IsArray()) fail(std::string("\"") + name + "\" must be an array");
        return v;
    }
};

// Hashes the raw bytes, so even a change of white space in the file gives a new version. The
// 8-byte digest becomes 16 hex digits, and the buffer of 17 leaves room for the terminating zero
// that sodium_bin2hex writes.
std::string versionOf(const std::string& bytes) {
    unsigned char digest[8];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// Parses the file here instead of through parseFile because the same bytes are needed again at the
// end for the version.
void loadQuestions(const fs::path& path, Content& content) {
    const std::string bytes = readFile(path);
    rapidjson::Document document;
    document.Parse(bytes.c_str(), bytes.size());
    Reader file{path.string()};
    if (document.HasParseError() || !document.IsObject()) file.fail("not a JSON object");
    std::set<std::string> ids;
    std::array<int, kCategoryCount + 1> perCategory{};
    for (const Value& entry : file.array(document, "questions").GetArray()) {
        // The id is not known yet, so the first errors name the entry by its 1-based position:
        // with 11 questions already stored, this one is question 12.
        Reader r{path.string() + " question " + std::to_string(content.questions.size() + 1)};
        Question q;
        q.id = r.text(entry, "id");
        r.where = path.string() + " question " + q.id;
        if (!ids.insert(q.id).second) r.fail("duplicate id");
        // The range check here is what makes the later use of q.category as an index into
        // perCategory and kCategoryNames valid.
        q.category = r.integer(entry, "category", 1, kCategoryCount);
        q.text = r.text(entry, "question");
        const Value& choices = r.array(entry, "choices");
        if (choices.Size() != 4) r.fail("needs exactly four choices");
        std::set<std::string> distinct;
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!choices[i].IsString() || choices[i].GetStringLength() == 0) r.fail("choices must be non-empty strings");
            q.choices[i] = choices[i].GetString();
            distinct.insert(q.choices[i]);
        }
        if (distinct.size() != 4) r.fail("choices must differ from each other");
        q.correctAnswer = r.text(entry, "answer");
        // The choices are known to differ by now, so the count is 0 or 1, and 0 means the answer
        // matches none of them exactly, letter case included.
        if (std::count(q.choices.begin(), q.choices.end(), q.correctAnswer) != 1) {
            r.fail("the answer must be one of the choices");
        }
        ++perCategory[static_cast<size_t>(q.category)];
        content.questions.push_back(std::move(q));
    }
    for (int c = 1; c <= kCategoryCount; ++c) {
        // The client cannot open a question screen for a category with no question at all.
        if (perCategory[static_cast<size_t>(c)] == 0) {
            file.fail(std::string("no question in category ") + kCategoryNames[static_cast<size_t>(c)]);
        }
    }
    content.questionVersion = versionOf(bytes);
}

// Fills the party id, the candidates and the bots. Withdrawn candidates are kept in the list with
// their flag, but at least one must still be running.
void loadCandidates(const fs::path& path, Content& content) {
    const auto document = parseFile(path);
    Reader file{path.string()};
    content.partyId = file.text(document, "party_id");
    std::set<int> ids;
    for (const Value& entry : file.array(document, "candidates").GetArray()) {
        Reader r{path.string() + " candidate " + std::to_string(content.candidates.size() + 1)};
        Candidate c;
        c.id = r.integer(entry, "id", 1, 999999);
        c.name = r.text(entry, "name");
        c.withdrawn = r.flag(entry, "withdrawn");
        if (!ids.insert(c.id).second) r.fail("duplicate id");
        content.candidates.push_back(std::move(c));
    }
    if (std::none_of(content.candidates.begin(), content.candidates.end(),
                     [](const Candidate& c) { return !c.withdrawn; })) {
        file.fail("no running candidate");
    }
    for (const Value& entry : file.array(document, "bots").GetArray()) {
        Reader r{path.string() + " bot " + std::to_string(content.bots.size() + 1)};
        Bot bot;
        bot.username = r.text(entry, "username");
        // The file holds whole percents, so 65 becomes 0.65. The limits 1 and 99 keep a bot from
        // being always wrong or always right; a bot that never missed would end its Full Primary
        // turn only with the game.
        bot.accuracy = r.integer(entry, "accuracy_percent", 1, 99) / 100.0;
        content.bots.push_back(std::move(bot));
    }
    if (content.bots.empty()) file.fail("no bot");
}

CalendarState readState(const Reader& r, const Value& entry) {
    CalendarState s;
    s.id = r.text(entry, "id");
    s.name = r.text(entry, "name");
    s.abbreviation = r.text(entry, "abbreviation");
    s.delegates = r.integer(entry, "delegates", 1, 100000);
    // Bounded by the state's own delegates, so those must be read first: a state with 40 delegates
    // accepts 1 to 40 per question.
    s.delegatesPerQuestion = r.integer(entry, "delegates_per_question", 1, s.delegates);
    s.superTuesday = r.flag(entry, "super_tuesday");
    return s;
}

// Builds the full calendar from the state entries and then the short one by looking up ids in it,
// so a short calendar can only hold states that the full one has.
void loadCalendar(const fs::path& path, Content& content) {
    const auto document = parseFile(path);
    Reader file{path.string()};
    std::set<std::string> ids;
    for (const Value& entry : file.array(document, "states").GetArray()) {
        Reader r{path.string() + " state " + std::to_string(content.fullCalendar.states.size() + 1)};
        CalendarState s = readState(r, entry);
        if (!ids.insert(s.id).second) r.fail("duplicate id " + s.id);
        content.fullCalendar.totalDelegates += s.delegates;
        content.fullCalendar.states.push_back(std::move(s));
    }
    // The declared total is a cross-check on the file, not a source: states of 10 and 20 delegates
    // with a declared 40 are refused, because they add up to 30. Whoever changes a state's
    // delegates must change the total too.
    const int declared = file.integer(document, "total_delegates", 1, 10000000);
    if (declared != content.fullCalendar.totalDelegates) {
        file.fail("the states' delegates add up to " + std::to_string(content.fullCalendar.totalDelegates) +
                  ", not to total_delegates " + std::to_string(declared));
    }
    for (const Value& id : file.array(document, "short_calendar").GetArray()) {
        if (!id.IsString()) file.fail("short_calendar holds state ids");
        auto it = std::find_if(content.fullCalendar.states.begin(), content.fullCalendar.states.end(),
                               [&](const CalendarState& s) { return s.id == id.GetString(); });
        if (it == content.fullCalendar.states.end()) file.fail(std::string("unknown state ") + id.GetString());
        // Copies the state, so the short calendar keeps its own entries, in the order the id list
        // gives. Its total is summed here and has no declared figure to match.
        content.shortCalendar.states.push_back(*it);
        content.shortCalendar.totalDelegates += it->delegates;
    }
    // Runs after both calendars are complete. The second check also covers the short calendar,
    // which could otherwise leave out all the Super Tuesday states of the full one.
    for (const Calendar* calendar : {&content.fullCalendar, &content.shortCalendar}) {
        if (calendar->states.empty()) file.fail("a calendar has no state");
        if (calendar->superTuesdayStates().empty()) file.fail("a calendar has no Super Tuesday state");
    }
}

// Needs the candidates loaded already. Withdrawn ones need a picture as well, and a missing file
// stops the load through readFile.
void loadPortraits(const fs::path& folder, Content& content) {
    for (const Candidate& c : content.candidates) {
        const fs::path path = folder / "candidate_images" / (std::to_string(c.id) + ".png");
        std::string png = readFile(path);
        // Compares the eight-byte PNG signature only; the rest of the picture is not decoded. The
        // logo below is read without this check.
        if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
            throw ContentError(path.string() + ": not a PNG file");
        }
        content.portraits.emplace(c.id, std::move(png));
    }
    content.appLogo = readFile(folder / "app_logo" / "Democratic.png");
}

}  // namespace

std::vector<CalendarState> Calendar::superTuesdayStates() const {
    std::vector<CalendarState> out;
    std::copy_if(states.begin(), states.end(), std::back_inserter(out),
                 [](const CalendarState& s) { return s.superTuesday; });
    return out;
}

// Returns a pointer into `candidates`, or null for an unknown id. The pointer is valid only while
// the Content lives and that vector is not changed.
const Candidate* Content::candidate(std::int64_t id) const {
    auto it = std::find_if(candidates.begin(), candidates.end(), [id](const Candidate& c) { return c.id == id; });
    return it == candidates.end() ? nullptr : &*it;
}

// False for an unknown id as well as for a withdrawn candidate, so callers need no separate lookup
// first.
bool Content::isRunning(std::int64_t candidateId) const {
    const Candidate* c = candidate(candidateId);
    return c && !c->withdrawn;
}

Content loadContent(const std::filesystem::path& folder) {
    // sodium_init returns 1 when the library was already started, so only a negative result is a
    // failure and loading content twice is fine.
    if (sodium_init() < 0) throw ContentError("libsodium could not start");
    Content content;
    loadQuestions(folder / "questions.json", content);
    loadCandidates(folder / "candidates.json", content);
    loadCalendar(folder / "calendar.json", content);
    loadPortraits(folder, content);
    content.privacyPolicy = readFile(folder / "privacy_policy.html");
    content.privacyPolicyAndroid = readFile(folder / "privacy_policy_for_android.html");
    return content;
}

std::filesystem::path defaultContentFolder() { return CAUCORA_SERVER_CONTENT_DIR; }

}  // namespace caucora::server

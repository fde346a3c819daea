/*
 * Turns a report into JSON text and back, and keeps that text under a single key of the stored
 * settings. store writes through toText, and load reads through fromText and then checks the game.
 * Reading is strict: a field that is missing or of the wrong type rejects the whole text, so
 * callers get a complete report or none. The member names and types in toText and fromText must
 * therefore change together.
 */
#include "game/PendingReport.hpp"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/UserDefault.hpp"

namespace caucora {
namespace {

// Texts with any other number are rejected on reading, so raise it when the stored layout changes.
constexpr int kVersion = 1;

// The value must be an object, as FindMember requires; fromText checks that before its first
// lookup.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

}  // namespace

std::string PendingReport::toText() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const auto text = [&writer](const char* name, const std::string& value) {
        writer.Key(name);
        // The length is passed along, so a zero byte inside a value does not cut it short.
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    const auto number = [&writer](const char* name, int value) {
        writer.Key(name);
        writer.Int(value);
    };
    const auto flag = [&writer](const char* name, bool value) {
        writer.Key(name);
        writer.Bool(value);
    };
    writer.StartObject();
    number("version", kVersion);
    text("gameId", gameId);
    flag("answerWrong", answerWrong);
    flag("stateCompleted", stateCompleted);
    flag("gameFinished", gameFinished);
    number("userTotalScore", userTotalScore);
    number("userCurrentStateScore", userCurrentStateScore);
    text("correctCount", correctCount);
    number("timeUsed", timeUsed);
    writer.Key("report");
    writer.StartObject();
    // Each value is written as text whatever its kind, which is what fromText demands of the
    // entries.
    for (const auto& [key, value] : report) text(key.c_str(), value.asString());
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<PendingReport> PendingReport::fromText(const std::string& text) {
    rapidjson::Document document;
    // The iterative parser keeps its nesting state off the call stack, so deeply nested text
    // cannot exhaust it.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    const auto isInt = [&document](const char* name) {
        const rapidjson::Value* value = member(document, name);
        return value && value->IsInt();
    };
    const auto isBool = [&document](const char* name) {
        const rapidjson::Value* value = member(document, name);
        return value && value->IsBool();
    };
    const auto isText = [&document](const char* name) {
        const rapidjson::Value* value = member(document, name);
        return value && value->IsString();
    };
    // The type check runs first because operator[] needs the member to exist. The same holds for
    // the fields read below, which are all checked beforehand; additional members are ignored.
    if (!isInt("version") || document["version"].GetInt() != kVersion) return std::nullopt;
    if (!isText("gameId") || !isBool("answerWrong") || !isBool("stateCompleted") || !isBool("gameFinished") ||
        !isInt("userTotalScore") || !isInt("userCurrentStateScore") || !isText("correctCount") || !isInt("timeUsed")) {
        return std::nullopt;
    }
    const rapidjson::Value* values = member(document, "report");
    // A report without values leaves nothing to send again, so it counts as none.
    if (!values || !values->IsObject() || values->MemberCount() == 0) return std::nullopt;

    PendingReport pending;
    const auto textOf = [](const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); };
    pending.gameId = textOf(document["gameId"]);
    pending.answerWrong = document["answerWrong"].GetBool();
    pending.stateCompleted = document["stateCompleted"].GetBool();
    pending.gameFinished = document["gameFinished"].GetBool();
    pending.userTotalScore = document["userTotalScore"].GetInt();
    pending.userCurrentStateScore = document["userCurrentStateScore"].GetInt();
    pending.correctCount = textOf(document["correctCount"]);
    pending.timeUsed = document["timeUsed"].GetInt();
    for (const auto& entry : values->GetObject()) {
        // One entry that is not text drops the whole report, so a partly read one is never sent.
        if (!entry.value.IsString()) return std::nullopt;
        pending.report[textOf(entry.name)] = textOf(entry.value);
    }
    return pending;
}

// There is one slot for all games: storing replaces whatever report was there.
void PendingReport::store() const { engine::UserDefault::getInstance()->setStringForKey(kStoredKey, toText()); }

std::optional<PendingReport> PendingReport::load(const std::string& gameId) {
    const std::string text = engine::UserDefault::getInstance()->getStringForKey(kStoredKey, "");
    if (text.empty()) return std::nullopt;
    std::optional<PendingReport> pending = fromText(text);
    // Another game's report is not returned, but it stays stored; load removes nothing.
    if (!pending || pending->gameId != gameId) return std::nullopt;
    return pending;
}

void PendingReport::clear() { engine::UserDefault::getInstance()->deleteValueForKey(kStoredKey); }

}  // namespace caucora

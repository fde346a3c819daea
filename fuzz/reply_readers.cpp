// The reply envelope and the typed member readers every screen reads replies through, on
// any text: every member of every object (to a modest depth) is read as each type.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Log.hpp"
#include "net/JsonRead.hpp"
#include "net/ReplyEnvelope.hpp"

namespace {

void readEveryMember(const rapidjson::Value& object) {
    // An explicit stack: the fuzzer's documents may nest deeper than any reply.
    std::vector<const rapidjson::Value*> pending{&object};
    while (!pending.empty() && pending.size() < 10000) {
        const rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsArray()) {
            for (const auto& element : value->GetArray()) pending.push_back(&element);
            continue;
        }
        if (!value->IsObject()) continue;
        for (rapidjson::SizeType i = 0; i < value->MemberCount(); ++i) {
            const auto& member = value->MemberBegin()[i];
            if (!member.name.IsString()) continue;
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            (void)caucora::json::readString(*value, key.c_str());
            (void)caucora::json::readInt(*value, key.c_str());
            (void)caucora::json::hasString(*value, key.c_str());
            if (const auto* array = caucora::json::findArray(*value, key.c_str())) pending.push_back(array);
            if (const auto* inner = caucora::json::findObject(*value, key.c_str())) pending.push_back(inner);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document envelopeDocument;
    const caucora::ReplyEnvelope envelope = caucora::readReplyEnvelope(text, envelopeDocument);
    rapidjson::Document document;
    const bool isObject = caucora::json::parseObject(text, document);
    if (isObject != (envelope.isJson && envelopeDocument.IsObject())) __builtin_trap();
    if (isObject) readEveryMember(document);
    return 0;
}

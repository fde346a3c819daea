#include "net/ReplyEnvelope.hpp"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "net/JsonRead.hpp"

namespace caucora {
namespace {

// Bytes that may stand in a string as they are: anything but '"', '\\' and control bytes.
constexpr std::array<bool, 256> makePlainTable() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = c >= 0x20 && c != '"' && c != '\\';
    return table;
}
constexpr std::array<bool, 256> kPlain = makePlainTable();

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned hexValue(char c) {
    if (c <= '9') return static_cast<unsigned>(c - '0');
    if (c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return static_cast<unsigned>(c - 'a' + 10);
}

// A validating pass over JSON text. A NUL byte ends the text, as it does for RapidJSON.
class Scanner {
public:
    explicit Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    enum class Result { Valid, Invalid, Unsure };

    Result scanDocument() {
        skipWhitespace();
        if (atEnd()) return Result::Invalid;
        rootIsObject_ = peek() == '{';
        // A text refused here is refused by RapidJSON too (or nests too deep): numbers are
        // the one place where RapidJSON is stricter than this pass.
        if (!value(0)) return Result::Invalid;
        skipWhitespace();
        if (!atEnd()) return Result::Invalid;
        return unsure_ ? Result::Unsure : Result::Valid;
    }

    bool rootIsObject() const { return rootIsObject_; }
    // The text of the root's first member of that name, when the root is an object.
    std::optional<std::string_view> successCode() const { return successCode_; }
    std::optional<std::string_view> successText() const { return successText_; }

private:
    bool atEnd() const { return p_ == end_ || *p_ == '\0'; }
    char peek() const { return *p_; }

    void skipWhitespace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool consume(char c) {
        if (atEnd() || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool literal(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        return true;
    }

    bool value(int depth) {
        if (atEnd()) return false;
        switch (peek()) {
            case '{': return object(depth + 1);
            case '[': return array(depth + 1);
            case '"': return string(nullptr);
            case 't': return literal("true", 4);
            case 'f': return literal("false", 5);
            case 'n': return literal("null", 4);
            default: return number();
        }
    }

    bool object(int depth) {
        if (depth > kMaxReplyDepth) return false;
        ++p_;  // '{'
        skipWhitespace();
        if (consume('}')) return true;
        for (;;) {
            if (atEnd() || peek() != '"') return false;
            bool hasEscape = false;
            const char* keyStart = p_;
            if (!string(&hasEscape)) return false;
            const std::string_view key(keyStart + 1, static_cast<std::size_t>(p_ - keyStart - 2));
            skipWhitespace();
            if (!consume(':')) return false;
            skipWhitespace();
            const char* valueStart = p_;
            if (!value(depth)) return false;
            if (depth == 1) noteRootMember(key, hasEscape, std::string_view(valueStart, static_cast<std::size_t>(p_ - valueStart)));
            skipWhitespace();
            if (consume(',')) {
                skipWhitespace();
                continue;
            }
            return consume('}');
        }
    }

    bool array(int depth) {
        if (depth > kMaxReplyDepth) return false;
        ++p_;  // '['
        skipWhitespace();
        if (consume(']')) return true;
        for (;;) {
            if (!value(depth)) return false;
            skipWhitespace();
            if (consume(',')) {
                skipWhitespace();
                continue;
            }
            return consume(']');
        }
    }

    bool hex4(unsigned& codeUnit) {
        if (end_ - p_ < 4) return false;
        codeUnit = 0;
        for (int i = 0; i < 4; ++i) {
            if (!isHex(p_[i])) return false;
            codeUnit = codeUnit * 16 + hexValue(p_[i]);
        }
        p_ += 4;
        return true;
    }

    bool string(bool* hasEscape) {
        ++p_;  // opening quote
        for (;;) {
            while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
            if (p_ == end_) return false;
            const char c = *p_++;
            if (c == '"') return true;
            if (c != '\\') return false;  // a control byte (or NUL)
            if (hasEscape) *hasEscape = true;
            if (p_ == end_) return false;
            const char e = *p_++;
            switch (e) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
                case 'u': {
                    unsigned unit = 0;
                    if (!hex4(unit)) return false;
                    if (unit >= 0xD800 && unit <= 0xDBFF) {
                        // A high surrogate needs its low half, as RapidJSON insists.
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        unsigned low = 0;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    }
                    break;
                }
                default: return false;
            }
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number() {
        consume('-');
        if (atEnd()) return false;
        int integerDigits = 0;
        if (peek() == '0') {
            ++p_;
            integerDigits = 1;
        } else if (peek() >= '1' && peek() <= '9') {
            while (!atEnd() && isDigit(peek())) {
                ++p_;
                ++integerDigits;
            }
        } else {
            return false;
        }
        if (!atEnd() && peek() == '.') {
            ++p_;
            if (atEnd() || !isDigit(peek())) return false;
            while (!atEnd() && isDigit(peek())) ++p_;
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            ++p_;
            if (!atEnd() && (peek() == '+' || peek() == '-')) ++p_;
            if (atEnd() || !isDigit(peek())) return false;
            int exponentDigits = 0;
            while (!atEnd() && isDigit(peek())) {
                ++p_;
                ++exponentDigits;
            }
            // Whether RapidJSON finds such a number too big depends on its digits: ask it.
            if (exponentDigits >= 3) unsure_ = true;
        }
        if (integerDigits > 19) unsure_ = true;
        return true;
    }

    void noteRootMember(std::string_view key, bool hasEscape, std::string_view valueText) {
        std::string decoded;
        if (hasEscape) {
            // Rare: compare the key as JSON means it.
            const std::string quoted = "[\"" + std::string(key) + "\"]";
            rapidjson::Document document;
            document.Parse(quoted.c_str(), quoted.size());
            if (document.HasParseError() || !document.IsArray() || !document[0].IsString()) return;
            decoded.assign(document[0].GetString(), document[0].GetStringLength());
            key = decoded;
        }
        if (key == "successCode" && !successCode_) successCode_ = valueText;
        if (key == "successText" && !successText_) successText_ = valueText;
    }

    const char* p_;
    const char* end_;
    bool unsure_ = false;
    bool rootIsObject_ = false;
    std::optional<std::string_view> successCode_;
    std::optional<std::string_view> successText_;
};

// The envelope read from a parsed document, the way every server value is read.
ReplyEnvelope envelopeOf(const rapidjson::Value& root) {
    ReplyEnvelope envelope;
    envelope.isJson = true;
    envelope.successCode = json::readInt(root, "successCode");
    if (json::hasString(root, "successText")) envelope.successText = json::readString(root, "successText");
    return envelope;
}

// One member's value text, read as if it stood in an object under `name`.
ReplyEnvelope envelopeOfMembers(std::optional<std::string_view> code, std::optional<std::string_view> text) {
    std::string object = "{";
    if (code) object.append("\"successCode\":").append(*code);
    if (code && text) object.append(",");
    if (text) object.append("\"successText\":").append(*text);
    object.append("}");
    rapidjson::Document document;
    document.Parse(object.c_str(), object.size());
    if (document.HasParseError()) return ReplyEnvelope{true, 0, {}};  // cannot happen: both were scanned
    return envelopeOf(document);
}

}  // namespace

ReplyEnvelope readReplyEnvelope(std::string_view text) {
    Scanner scanner(text);
    switch (scanner.scanDocument()) {
        case Scanner::Result::Invalid: return ReplyEnvelope{};
        case Scanner::Result::Unsure: {
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            if (document.HasParseError()) return ReplyEnvelope{};
            return envelopeOf(document);
        }
        case Scanner::Result::Valid: break;
    }
    if (!scanner.rootIsObject()) return ReplyEnvelope{true, 0, {}};
    if (!scanner.successCode() && !scanner.successText()) return ReplyEnvelope{true, 0, {}};
    return envelopeOfMembers(scanner.successCode(), scanner.successText());
}

}  // namespace caucora

#include "net/ReplyHandOver.hpp"

namespace caucora {

ReplyHandOver::ReplyHandOver(std::string_view text, rapidjson::Document&& document) : text_(text) {
    document_.Swap(document);
}

bool ReplyHandOver::take(const std::string& text, rapidjson::Document& into) {
    if (taken_) return false;
    // The listener hands on the very string it offers: no need to compare its bytes then.
    const bool same = text.data() == text_.data() && text.size() == text_.size();
    if (!same && std::string_view(text) != text_) return false;
    into.Swap(document_);
    taken_ = true;
    return true;
}

}  // namespace caucora

#include "net/ReplyHandOver.hpp"

namespace caucora {
namespace {
ReplyHandOver* current = nullptr;  // main thread only, like every delivery
}

ReplyHandOver::ReplyHandOver(std::string_view text, rapidjson::Document&& document)
    : text_(text), previous_(current) {
    document_.Swap(document);
    current = this;
}

ReplyHandOver::~ReplyHandOver() { current = previous_; }

bool ReplyHandOver::take(const std::string& text, rapidjson::Document& into) {
    ReplyHandOver* offer = current;
    if (!offer || offer->taken_) return false;
    // The listener hands on the very string it offers: no need to compare its bytes then.
    const bool same = text.data() == offer->text_.data() && text.size() == offer->text_.size();
    if (!same && std::string_view(text) != offer->text_) return false;
    into.Swap(offer->document_);
    offer->taken_ = true;
    return true;
}

}  // namespace caucora

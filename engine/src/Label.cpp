#include "engine/Label.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/TextLayout.hpp"
#include "engine/Utf8.hpp"

namespace engine {

Label::Label() = default;
Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithTTF(text, TTFConfig{fontFile, fontSize}, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    Label* label = createWithTTF(text, config.fontFilePath, config.fontSize, Size(0, 0), hAlignment);
    if (label) label->setMaxLineWidth(maxLineWidth);
    return label;
}

bool Label::initWithTTF(const std::string& text, const TTFConfig& config, const Size& dimensions,
                        TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    if (!(config.fontSize > 0)) {
        log("Label: font size %g of %s is not positive", static_cast<double>(config.fontSize),
            config.fontFilePath.c_str());
        return false;
    }
    font_ = Font::load(config.fontFilePath);
    if (!font_) {
        log("Label: no label without the font %s", config.fontFilePath.c_str());
        return false;
    }
    config_ = config;
    text_ = text;
    codePoints_ = decodeUtf8(text);
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    codePoints_ = decodeUtf8(text);
    relayout();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    if (!(config.fontSize > 0)) {
        log("Label: font size %g of %s is not positive", static_cast<double>(config.fontSize),
            config.fontFilePath.c_str());
        return false;
    }
    auto font = Font::load(config.fontFilePath);
    if (!font) return false;
    font_ = std::move(font);
    config_ = config;
    relayout();
    return true;
}

bool Label::setFontSize(float fontSize) { return setTTFConfig(TTFConfig{config_.fontFilePath, fontSize}); }

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    relayout();
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    breakWithoutSpace_ = breakWithoutSpace;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    relayout();
}

void Label::relayout() {
    const float wrapWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    const auto laidOut = layoutTextLines(*font_, config_.fontSize, codePoints_, TextWrapping{wrapWidth, breakWithoutSpace_});
    const FontMetrics metrics = getFontMetrics();
    const float lineHeight = metrics.lineHeight();

    float textWidth = 0;
    for (const auto& line : laidOut) textWidth = std::max(textWidth, line.width);
    const float textHeight = lineHeight * static_cast<float>(laidOut.size());
    const float boxWidth = dimensions_.width > 0 ? dimensions_.width : textWidth;
    const float boxHeight = dimensions_.height > 0 ? dimensions_.height : textHeight;

    float top = boxHeight;
    if (vAlignment_ == TextVAlignment::CENTER) top = (boxHeight + textHeight) / 2;
    if (vAlignment_ == TextVAlignment::BOTTOM) top = textHeight;

    lines_.clear();
    lines_.reserve(laidOut.size());
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        const TextLine& line = laidOut[i];
        float x = 0;
        if (hAlignment_ == TextHAlignment::CENTER) x = (boxWidth - line.width) / 2;
        if (hAlignment_ == TextHAlignment::RIGHT) x = boxWidth - line.width;
        const float lineTop = top - lineHeight * static_cast<float>(i);
        lines_.push_back(LabelLine{encodeUtf8(line.text), line.width, Rect(x, lineTop - lineHeight, line.width, lineHeight),
                                   lineTop - metrics.ascent});
    }
    setContentSize(Size(boxWidth, boxHeight));
}

}  // namespace engine

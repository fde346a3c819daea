/*
 * Implements a one-line text field drawn by a label over an optional stretched background. A touch
 * that begins and ends inside the box starts editing, and the shared editingBox pointer sees to it
 * that at most one box is being edited. Typed text then arrives through insertText, deleteBackward
 * and pressReturn, which do nothing unless this box is editing. Changes to text, colour or masking
 * go through refreshLabel, changes of size through layoutChildren. Delegate calls can run
 * arbitrary code, so the editing methods hold a reference to the box and test its state again
 * afterwards.
 */
#include "engine/EditBox.hpp"

#include <cmath>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Label.hpp"
#include "engine/Renderer.hpp"
#include "engine/Utf8.hpp"

namespace engine {
namespace {

EditBox* editingBox = nullptr;  // the one box that receives keys; cleared when it stops

// Room between the box's left edge and its text, as a share of the box's height.
constexpr float kTextInset = 0.25f;

bool isLineBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Bytes of the text's last character as the decoder counts them: a well-formed sequence, or
// one byte that is none (each such byte shows as a replacement character of its own).
std::size_t lastCharacterLength(const std::string& text) {
    std::size_t start = text.size();
    // Walks back over continuation bytes (10xxxxxx) to the byte that may start the character, four
    // bytes at most. For "aé", bytes 61 C3 A9, it steps over A9 and stops at C3, giving a tail of
    // two bytes.
    while (start > 0 && text.size() - start < 4) {
        --start;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
    }
    const std::string_view tail = std::string_view(text).substr(start);
    const std::u32string decoded = decodeUtf8(tail);
    // The round trip proves the tail is one well-formed sequence. A stray 80 after "a" gives the
    // tail 61 80, which does not decode to a single character, so just the last byte counts.
    if (decoded.size() == 1 && encodeUtf8(decoded) == tail) return tail.size();
    return 1;
}

}  // namespace

EditBox::EditBox() = default;

EditBox::~EditBox() {
    if (editingBox == this) editingBox = nullptr;
}

EditBox* EditBox::create(const Size& size, Node* background) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Node* background) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    if (background) {
        // Set before setContentSize below, whose layoutChildren call then stretches the background
        // to the box.
        background_ = background;
        addChild(background, -1);
    }
    setContentSize(size);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, without which onTouchEnded is not called for it. Editing
    // waits for the end, so a finger that slides off the box before lifting does not start it.
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || !isVisibleOnScreen()) return false;
        const Vec2 local = convertToNodeSpace(touch->getLocation());
        return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        const Vec2 local = convertToNodeSpace(touch->getLocation());
        if (Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local)) beginEditing();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// ---- content ----

void EditBox::setText(const std::string& text) {
    text_ = text;
    refreshLabel();
}

void EditBox::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refreshLabel();
}

std::string EditBox::getDisplayedText() const {
    if (text_.empty()) return placeholder_;
    if (!masked_) return text_;
    std::string bullets;
    // One bullet per decoded character, not per byte: "é" takes two bytes but shows one bullet.
    for (std::size_t i = 0, n = decodeUtf8(text_).size(); i < n; ++i) bullets += kMaskCharacter;
    return bullets;
}

// ---- look ----

bool EditBox::setFont(const std::string& fontFile, float fontSize) {
    if (label_) {
        // A font that fails to load returns before fontFile_ and fontSize_ change, so they keep
        // naming the last font that worked.
        if (!label_->setTTFConfig(TTFConfig{fontFile, fontSize})) return false;
    } else {
        label_ = Label::createWithTTF(getDisplayedText(), fontFile, fontSize);
        if (!label_) return false;
        label_->setAnchorPoint(Vec2{0, 0.5f});
        addChild(label_);
    }
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    refreshLabel();
    layoutChildren();
    return true;
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setMasked(bool masked) {
    masked_ = masked;
    refreshLabel();
}

void EditBox::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling ends editing without a call to the delegate, unlike endEditing.
    if (!enabled_) stopEditingQuietly();
}

void EditBox::refreshLabel() {
    // There is no label until setFont succeeds; text and colours set earlier are kept in the
    // members and applied by the refresh that setFont makes.
    if (!label_) return;
    label_->setString(getDisplayedText());
    label_->setColor(text_.empty() ? placeholderColor_ : fontColor_);
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    layoutChildren();
}

void EditBox::layoutChildren() {
    const Size size = getContentSize();
    if (background_) {
        const Size own = background_->getContentSize();
        background_->setAnchorPoint(Vec2{0.5f, 0.5f});
        background_->setIgnoreAnchorPointForPosition(false);
        background_->setPosition(size.width / 2, size.height / 2);
        // Each axis is scaled on its own: a 100 by 100 background in a 200 by 50 box gets 2 and
        // 0.5. A side of zero keeps scale 1 rather than dividing by zero.
        background_->setScale(own.width > 0 ? size.width / own.width : 1.0f,
                              own.height > 0 ? size.height / own.height : 1.0f);
    }
    if (label_) label_->setPosition(size.height * kTextInset, size.height / 2);
}

// ---- editing ----

bool EditBox::beginEditing() {
    if (!enabled_ || !isRunning()) return false;
    if (editing_) return true;
    RefPtr<EditBox> keepAlive(this);
    if (editingBox && editingBox != this) {
        editingBox->endEditing();
        // That box's delegate may have taken this one off the screen, disabled it, or given
        // the focus to a box of its choice.
        if (editing_) return true;
        if (!enabled_ || !isRunning() || editingBox) return false;
    }
    // Both are set before the delegate is told, so a beginEditing call from inside editingBegan
    // finds the box already editing and returns true.
    editing_ = true;
    editingBox = this;
    if (delegate_) delegate_->editingBegan(this);
    return true;
}

bool EditBox::accepts(char32_t c) const {
    // Only the ten ASCII digits pass; signs, decimal points and digits of other scripts are
    // dropped.
    if (inputMode_ == EditBoxInputMode::Numeric) return c >= U'0' && c <= U'9';
    return true;
}

void EditBox::insertText(const std::string& utf8) {
    if (!editing_) return;
    RefPtr<EditBox> keepAlive(this);
    const std::size_t currentLength = decodeUtf8(text_).size();
    std::u32string added;
    bool returnTyped = false;
    for (char32_t c : decodeUtf8(utf8)) {
        // A line break acts as the return key here and the rest of the input is dropped: "12\n34"
        // adds "12" and then presses return.
        if (isLineBreak(c) && inputMode_ != EditBoxInputMode::Any) {
            returnTyped = true;
            break;
        }
        if (!accepts(c)) continue;
        // The limit counts characters, not bytes, and 0 means no limit. With a limit of 5 and 3
        // characters present, typing "abcd" adds "ab".
        if (maxLength_ > 0 && currentLength + added.size() >= maxLength_) break;
        added.push_back(c);
    }
    if (!added.empty()) {
        text_ += encodeUtf8(added);  // the bytes already there stay as they are
        refreshLabel();
        if (delegate_ && editing_) delegate_->textChanged(this, text_);
    }
    // pressReturn tests editing_ again, so nothing happens if the delegate ended the editing in
    // textChanged.
    if (returnTyped) pressReturn();
}

void EditBox::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    RefPtr<EditBox> keepAlive(this);
    text_.resize(text_.size() - lastCharacterLength(text_));
    refreshLabel();
    if (delegate_) delegate_->textChanged(this, text_);
}

void EditBox::pressReturn() {
    if (!editing_) return;
    RefPtr<EditBox> keepAlive(this);
    endEditing();
    // A delegate that took the box off the screen while editing ended has gone with it.
    if (delegate_ && isRunning()) delegate_->returnPressed(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    RefPtr<EditBox> keepAlive(this);
    // Editing is over before the delegate hears of it, so it may call endEditing again without a
    // second notice, or start another box.
    stopEditingQuietly();
    if (delegate_) delegate_->editingEnded(this);
}

void EditBox::stopEditingQuietly() {
    editing_ = false;
    // The pointer is cleared only if it is this box's; another box may hold the keys when this one
    // is disabled or leaves the scene.
    if (editingBox == this) editingBox = nullptr;
}

EditBox* EditBox::getEditingBox() { return editingBox; }

void EditBox::onExit() {
    stopEditingQuietly();
    Node::onExit();
}


// ---- drawing ----

void EditBox::visit(Renderer& renderer, DrawParent parent) {
    if (!isVisible()) return;
    // The text stays inside its box, as a phone's field keeps it, however long it grows.
    const AffineTransform& world = worldTransformUnder(parent);
    // Each pushClip needs its popClip, so the visibility test has to return before this point. The
    // caret is drawn inside the clip too, after the children and so over the text.
    renderer.pushClip(world, Rect{Vec2{}, getContentSize()});
    drawSelfAndChildren(renderer, world);
    drawCaret(renderer);
    renderer.popClip();
}

void EditBox::drawCaret(Renderer& renderer) {
    if (!editing_ || !label_ || !label_->isVisible()) return;
    const double phase = std::fmod(Director::getInstance()->getGameTime(), kCaretBlinkPeriod);
    // The caret shows in the first half of each period. It runs on the director's game time, so
    // the blinking stands still whenever mainLoop is not animating.
    if (phase >= kCaretBlinkPeriod / 2) return;
    // At the end of the typed text; while only the placeholder shows, at its start.
    const auto& lines = label_->getLines();
    const float height = label_->getLineHeight();
    // Starts at the left of the top line, for the placeholder; y grows upwards, so the top line's
    // lower edge is the content height less one line.
    float x = 0, y = label_->getContentSize().height - height;
    if (!text_.empty() && !lines.empty()) {
        x = lines.back().box.getMaxX();
        y = lines.back().box.getMinY();
    }
    const AffineTransform& labelWorld = label_->worldTransformUnder(asDrawParent());
    renderer.drawQuad(nullptr, TexturedQuad::ofRect(labelWorld, Rect{x, y, kCaretWidth, height},
                                                    Color4B{fontColor_, getDisplayedOpacity()}));
}

}  // namespace engine

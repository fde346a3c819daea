#pragma once
// A text-entry box: a rectangle with a background, the text (or, while it is empty, the
// placeholder in its own colour) and the settings a phone keyboard needs — input mode,
// masking, the kind of return key, enabled.
//
// Editing. A tap on an enabled box that is on screen starts editing it (`beginEditing` does
// the same); at most one box edits at a time, so starting one ends the other's editing (and
// does not start when the other's delegate, told of that end, takes this box off the screen,
// disables it or starts another box). While a box edits, keys reach it through `insertText`,
// `deleteBackward` and `pressReturn` — tests call them, the window feeds them from the
// keyboard (`getEditingBox` tells it where).
// `endEditing` finishes, as the keyboard's dismissal does. Disabling a box, or the box
// leaving the screen, ends its editing without telling the delegate (nobody is typing any
// more, and a screen that is going away must not act on it).
//
// Delegate, told in this order: editing began; text changed (after every key that changed
// the text, with the new text); editing ended; return pressed (the return key ends editing
// first). `setText` is the program speaking, not the user: it tells nobody, so a delegate may
// rewrite the text from inside "text changed". The delegate is not owned: the screen that
// owns the box is its delegate. Callbacks may remove the box or replace the scene.
//
// Input modes. Any accepts everything, line breaks included; every other mode is one line, so
// a line break typed there presses return instead. Numeric accepts decimal digits only.
// Masked boxes show one bullet per character; `getText` still returns what was typed, and the
// box never logs its text.

#include <cstdint>
#include <string>

#include "engine/Geometry.hpp"
#include "engine/Node.hpp"

namespace engine {

class EditBox;
class EventListenerTouchOneByOne;
class Label;

enum class EditBoxInputMode { Any, EmailAddress, Numeric, SingleLine };
enum class EditBoxReturnKey { Default, Done, Send, Search, Go, Next };

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editingBegan(EditBox* box) { (void)box; }
    virtual void textChanged(EditBox* box, const std::string& text) {
        (void)box;
        (void)text;
    }
    virtual void editingEnded(EditBox* box) { (void)box; }
    virtual void returnPressed(EditBox* box) { (void)box; }
};

class EditBox : public Node {
public:
    // U+2022: the bullet that the game's fonts have (U+25CF is missing from Open Sans).
    static constexpr const char* kMaskCharacter = "\u2022";

    // A box of `size`; `background` (any node, may be null) is stretched over the whole box.
    static EditBox* create(const Size& size, Node* background = nullptr);
    bool initWithSizeAndBackground(const Size& size, Node* background);

    // ---- content ----
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return placeholder_; }
    // What the box shows: the placeholder while the text is empty, bullets when masked.
    std::string getDisplayedText() const;
    // 0 means no limit; counted in characters (code points).
    void setMaxLength(std::size_t maxLength) { maxLength_ = maxLength; }
    std::size_t getMaxLength() const { return maxLength_; }

    // ---- look ----
    // The text's font; false (nothing changed) when the font cannot be loaded. The
    // placeholder uses the same font.
    bool setFont(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }
    Node* getBackground() const { return background_; }
    // The label that shows the text or the placeholder; null until a font is set.
    Label* getTextLabel() const { return label_; }

    // ---- keyboard settings ----
    void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
    EditBoxInputMode getInputMode() const { return inputMode_; }
    void setMasked(bool masked);
    bool isMasked() const { return masked_; }
    void setReturnKey(EditBoxReturnKey kind) { returnKey_ = kind; }
    EditBoxReturnKey getReturnKey() const { return returnKey_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // ---- editing ----
    // false when the box is disabled or not on screen.
    bool beginEditing();
    bool isEditing() const { return editing_; }
    // Each does nothing unless the box is editing.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void pressReturn();
    void endEditing();
    // The box that receives keys now, or nullptr.
    static EditBox* getEditingBox();

    void setContentSize(const Size& size) override;
    void onExit() override;

    // Draws the box, its text clipped to the box and, while it edits, a caret after the text
    // that blinks twice a second of game time.
    static constexpr double kCaretBlinkPeriod = 1.0;
    static constexpr float kCaretWidth = 2.0f;
    using Node::visit;
    void visit(Renderer& renderer, DrawParent parent) override;

    EditBox();
    ~EditBox() override;

private:
    bool accepts(char32_t codePoint) const;
    void stopEditingQuietly();
    void refreshLabel();
    void layoutChildren();
    void drawCaret(Renderer& renderer);

    std::string text_;
    std::string placeholder_;
    std::size_t maxLength_ = 0;
    std::string fontFile_;
    float fontSize_ = 0;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderColor_ = Color3B::GRAY;
    EditBoxInputMode inputMode_ = EditBoxInputMode::Any;
    EditBoxReturnKey returnKey_ = EditBoxReturnKey::Default;
    bool masked_ = false;
    bool enabled_ = true;
    bool editing_ = false;
    EditBoxDelegate* delegate_ = nullptr;  // not owned
    Node* background_ = nullptr;           // child
    Label* label_ = nullptr;               // child
};

}  // namespace engine

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/foundation/host_weak_delegate.h"
#include "host/text/host_font.h"
#include "host/text/host_text_alignment.h"
#include "host/ui/host_control.h"

// Editable text that holds its state: the text, a placeholder, secure entry,
// the keyboard it asks for, and editing that begins and ends with the first
// responder. Typing is done by code (insertText, deleteBackward, setText),
// through the delegate's veto like a keyboard would; the window's keyboard
// shows while a field edits. TextView is the multi-line form.

namespace host {

class TextField;
class TextView;

enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    EmailAddress = 7,
    DecimalPad = 8
};
enum class ReturnKeyType { Default = 0, Go = 1, Next = 4, Search = 6, Send = 7, Done = 9 };

// The keyboard's height while an editor is first responder.
inline constexpr double kKeyboardHeightPt = 291;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Replacing the byte range [start, start + length) by `replacement`.
    virtual bool shouldChangeCharacters(TextField&, std::size_t /*start*/, std::size_t /*length*/,
                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
public:
    TextField();
    explicit TextField(const Rect& frame);

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate and without editing events.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    // What a drawing shows: the text (dots when secure) or the placeholder.
    std::string displayedText() const;

    const FontRef& font() const { return font_; }
    void setFont(FontRef font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool clearsOnBeginEditing = false;
    bool hasBorder = true;

    WeakDelegate<TextFieldDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& d) { delegate_ = d; }

    // Typing at the end of the text (the caret stays at the end); each asks the
    // delegate and sends editing-changed. False when vetoed or not editing.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The clear button: asks textFieldShouldClear.
    bool clear();
    // The return key: asks textFieldShouldReturn and sends did-end-on-exit.
    bool pressReturn();
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool isFirstResponder() const override { return editing_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void touchesEnded(const TouchList& touches, const Event* event) override;
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    bool replace(std::size_t start, std::size_t length, const std::string& replacement);

    std::string text_;
    std::string placeholder_;
    bool secure_ = false;
    FontRef font_;
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editing_ = false;
    WeakDelegate<TextFieldDelegate> delegate_;
};

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool shouldChangeText(TextView&, std::size_t /*start*/, std::size_t /*length*/,
                                  const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
};

class TextView : public View {
public:
    TextView();
    explicit TextView(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    const FontRef& font() const { return font_; }
    void setFont(FontRef font);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    EdgeInsets textContainerInset{8, 0, 8, 0};

    // The scrolling geometry of the text: the inset around the content (a
    // top inset moves the text down), the content's size (the laid-out text
    // in the view's width with its container inset, unless one is set) and
    // the zoom scale (1 unless set; values that are not positive and finite
    // are ignored).
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    Size contentSize() const;
    // None goes back to following the text.
    void setContentSize(std::optional<Size> size);
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale);

    WeakDelegate<TextViewDelegate>& delegate() { return delegate_; }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& d) { delegate_ = d; }

    bool insertText(const std::string& text);
    bool deleteBackward();

    bool canBecomeFirstResponder() const override { return editable_; }
    bool isFirstResponder() const override { return editing_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    bool replace(std::size_t start, std::size_t length, const std::string& replacement);

    std::string text_;
    bool editable_ = true;
    bool selectable_ = true;
    FontRef font_;
    Color textColor_ = Color::blackColor();
    bool editing_ = false;
    EdgeInsets contentInset_;
    std::optional<Size> contentSize_;
    double zoomScale_ = 1;
    WeakDelegate<TextViewDelegate> delegate_;
};

}  // namespace host

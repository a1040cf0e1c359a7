/*
 * Turns the token list of a resource script into a Script by recursive descent, looking at one
 * token at a time through pos_. Run() chooses between STRINGTABLE and a named statement until it
 * meets the End token. Dialogs and bitmaps are encoded once parsed and stored through Add(), while
 * strings are only collected in script_, since several tables can fill the same block of 16.
 * Errors are thrown, so a caller gets a complete Script or none. The token list must finish with
 * an End token, because the parser has no other bound.
 */
#include "platform/kernel/rc/script_parser.h"

#include <cctype>
#include <filesystem>

#include "platform/kernel/rc/expression.h"
#include "platform/kernel/rc/style_names.h"

namespace corvane::rc {
namespace {

// Each control starts from these bits, including one written with CONTROL, before its own style is
// applied.
constexpr std::uint32_t kChildVisible = kWsChild | kWsVisible;

// The short control statements and what they stand for.
struct ShortForm {
    const char* keyword;
    const char* className;
    // Joined with kChildVisible in Control(): DEFPUSHBUTTON gives 0x50000000 | 0x00010001 =
    // 0x50010001.
    std::uint32_t style;
    // False where the statement goes straight to the id, as in EDITTEXT id, x, y, cx, cy.
    bool hasText;
};

const ShortForm kShortForms[] = {
    {"LTEXT", "STATIC", 0x0000 | kWsGroup, true},
    {"RTEXT", "STATIC", 0x0002 | kWsGroup, true},
    {"CTEXT", "STATIC", 0x0001 | kWsGroup, true},
    {"PUSHBUTTON", "BUTTON", 0x0000 | kWsTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x0001 | kWsTabStop, true},
    {"CHECKBOX", "BUTTON", 0x0002 | kWsTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x0003 | kWsTabStop, true},
    {"RADIOBUTTON", "BUTTON", 0x0004 | kWsTabStop, true},
    {"STATE3", "BUTTON", 0x0005 | kWsTabStop, true},
    {"AUTO3STATE", "BUTTON", 0x0006 | kWsTabStop, true},
    {"GROUPBOX", "BUTTON", 0x0007, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x0009 | kWsTabStop, true},
    {"EDITTEXT", "EDIT", 0x0000 | kWsBorder | kWsTabStop, false},
    {"LISTBOX", "LISTBOX", 0x0001 | kWsBorder, false},
    {"COMBOBOX", "COMBOBOX", 0x0001 | kWsTabStop, false},
    {"SCROLLBAR", "SCROLLBAR", 0x0000, false},
};

const char* const kMemoryOptions[] = {"MOVEABLE",   "FIXED",       "PURE",   "IMPURE",   "PRELOAD",
                                      "LOADONCALL", "DISCARDABLE", "SHARED", "NONSHARED"};

std::string Upper(std::string s) {
    for (char& c : s) {
        // The inner cast is needed because toupper is undefined for negative char values.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

class Parser {
  public:
    // Keeps a reference, so the token list must outlive the parser.
    explicit Parser(const Tokens& tokens) : tokens_(tokens) {}

    Script Run() {
        while (Peek().kind != Token::End) {
            // Tested before ResourceStatement(), whose Name() would take the word as a resource
            // name.
            if (Peek().IsKeyword("STRINGTABLE")) {
                ++pos_;
                StringTable();
            } else {
                ResourceStatement();
            }
        }
        // Moves the result out, so a Parser is good for one Run().
        return std::move(script_);
    }

  private:
    const Token& Peek() const { return tokens_[pos_]; }
    // Stays on the End token instead of stepping past it, so a later Peek() still has an element
    // to read.
    const Token& Next() {
        const Token& t = tokens_[pos_];
        if (t.kind != Token::End) {
            ++pos_;
        }
        return t;
    }
    // Reports the token at pos_, so a caller that has already stepped past the offending word must
    // step back first. Being noreturn, it can end Name() and Control() without a return value.
    [[noreturn]] void Fail(const std::string& what) const {
        const Token& t = Peek();
        const std::string found = t.kind == Token::End      ? "the end of the input"
                                  : t.kind == Token::String ? "\"" + t.text + "\""
                                                            : "'" + t.text + "'";
        throw RcError(t.where, what + ", found " + found);
    }
    void Expect(const char* punct) {
        if (!Peek().IsPunct(punct)) {
            Fail(std::string("expected '") + punct + "'");
        }
        // Direct steps like this one come only after a token other than End has been recognised,
        // which keeps pos_ inside the list.
        ++pos_;
    }
    bool Accept(const char* punct) {
        if (!Peek().IsPunct(punct)) {
            return false;
        }
        ++pos_;
        return true;
    }
    void Begin() {
        if (Peek().IsKeyword("BEGIN") || Peek().IsPunct("{")) {
            ++pos_;
            return;
        }
        Fail("expected BEGIN");
    }
    // Does not match the End token, so a loop that waits for this must test for End itself.
    bool AtEnd() const { return Peek().IsKeyword("END") || Peek().IsPunct("}"); }
    // Takes the options in any order and number, and drops them. For PURE MOVEABLE the first pass
    // over the list takes PURE, the second takes MOVEABLE, and the third finds nothing and ends
    // the loop.
    void SkipMemoryOptions() {
        for (bool more = true; more;) {
            more = false;
            for (const char* option : kMemoryOptions) {
                if (Peek().IsKeyword(option)) {
                    ++pos_;
                    more = true;
                }
            }
        }
    }

    // The expression parser is handed pos_ and has to advance it, because Value() and Style() do
    // not move it themselves before their callers look for the next comma.
    ExpressionParser Expressions() {
        return ExpressionParser(tokens_, pos_,
                                [](const Token& t) { return BuiltinConstant(t.text); });
    }
    std::int64_t Value() { return Expressions().Parse(); }

    std::int16_t Coordinate() {
        // Taken before Value() moves on, so the error points at the start of the expression.
        const Location at = Peek().where;
        const std::int64_t v = Value();
        // The range of a signed 16-bit field; without this test the cast would turn 40000 into
        // -25536.
        if (v < -32768 || v > 32767) {
            throw RcError(at, "coordinate out of range: " + std::to_string(v));
        }
        return static_cast<std::int16_t>(v);
    }
    // Accepts both signed and unsigned spellings of 16 bits: a control id of -1 is stored as
    // 65535, while 65536 is refused rather than wrapped to 0.
    std::uint16_t Word(const char* what) {
        const Location at = Peek().where;
        const std::int64_t v = Value();
        if (v < -32768 || v > 65535) {
            throw RcError(at, std::string(what) + " out of range: " + std::to_string(v));
        }
        return static_cast<std::uint16_t>(v);
    }
    // The defaults go into ParseStyle() and its result replaces the whole style; nothing is OR-ed
    // in here. Negative values down to -0x80000000 keep their low 32 bits, so -1 becomes
    // 0xFFFFFFFF.
    std::uint32_t Style(std::uint32_t initial) {
        const Location at = Peek().where;
        const std::int64_t v = Expressions().ParseStyle(initial);
        if (v < -0x80000000LL || v > 0xFFFFFFFFLL) {
            throw RcError(at, "style out of range");
        }
        return static_cast<std::uint32_t>(v);
    }
    std::string Text(const char* what) {
        if (Peek().kind != Token::String) {
            Fail(std::string("expected ") + what);
        }
        const Token& t = Next();
        // An unknown escape is an error only when the text is used. Bitmap() reads raw instead, so
        // a path with backslashes is not refused for it.
        if (!t.badEscape.empty()) {
            throw std::runtime_error(t.badEscape);
        }
        return t.text;
    }

    // Upper case makes spellings that differ only in case reach Add() as the same text. An
    // identifier is taken as a name without asking BuiltinConstant(); only a number, an opening
    // parenthesis or a minus sign starts an expression.
    ResourceName Name() {
        ResourceName name;
        const Token& t = Peek();
        if (t.kind == Token::String || t.kind == Token::Identifier) {
            name.text = Upper(Next().text);
            if (name.text.empty()) {
                throw RcError(t.where, "empty resource name");
            }
            return name;
        }
        if (t.kind == Token::Number || t.IsPunct("(") || t.IsPunct("-")) {
            const Location at = t.where;
            const std::int64_t v = Value();
            // Zero and negative numbers are refused along with those too large for 16 bits.
            if (v < 1 || v > 65535) {
                throw RcError(at, "resource number out of range: " + std::to_string(v));
            }
            name.isNumber = true;
            name.number = static_cast<std::uint16_t>(v);
            return name;
        }
        Fail("expected a resource name");
    }

    // Keeps each pair of type and name unique: DIALOG 5 and BITMAP 5 can stand side by side, but a
    // second DIALOG 5 is an error that cites the first. The body has been parsed by then, so an
    // error inside it is reported first.
    void Add(std::uint16_t type, const ResourceName& name, std::vector<unsigned char> data,
             const Location& where) {
        for (const auto& r : script_.resources) {
            if (r.type == type && r.name == name) {
                throw RcError(where, "resource " + name.ToString() + " already defined at " +
                                         r.where.ToString());
            }
        }
        script_.resources.push_back(rc::Resource{type, name, std::move(data), where});
    }

    void ResourceStatement() {
        // The place of the name, which is what a later duplicate error cites.
        const Location where = Peek().where;
        const ResourceName name = Name();
        const Token& type = Peek();
        if (type.IsKeyword("DIALOG")) {
            ++pos_;
            SkipMemoryOptions();
            Add(kTypeDialog, name, EncodeDialog(DialogBody()), where);
        } else if (type.IsKeyword("BITMAP")) {
            ++pos_;
            SkipMemoryOptions();
            Add(kTypeBitmap, name, Bitmap(), where);
        } else if (type.kind == Token::Identifier) {
            Fail("unsupported resource type");
        } else {
            Fail("expected a resource type after the name " + name.ToString());
        }
    }

    // Takes a quoted name from raw, where backslashes are still as written, and an unquoted one
    // from text.
    std::vector<unsigned char> Bitmap() {
        const Token& t = Peek();
        std::string file;
        if (t.kind == Token::String) {
            file = t.raw;
        } else if (t.kind == Token::Identifier) {
            file = t.text;
        } else {
            Fail("expected a bitmap file name");
        }
        ++pos_;
        // DOS-style names: "\\" or "\" separate directories.
        std::string path;
        // Both res\\a.bmp and res\a.bmp become res/a.bmp, since the second backslash of a pair is
        // skipped.
        for (size_t i = 0; i < file.size(); ++i) {
            if (file[i] == '\\') {
                path += '/';
                if (i + 1 < file.size() && file[i + 1] == '\\') {
                    ++i;
                }
            } else {
                path += file[i];
            }
        }
        std::filesystem::path full(path);
        // A relative name is resolved against the directory of the file that holds the token, not
        // the working directory: art/a.bmp named in rc/app.rc is rc/art/a.bmp.
        if (full.is_relative() && t.where.file) {
            full = std::filesystem::path(*t.where.file).parent_path() / full;
        }
        const std::string resolved = full.lexically_normal().string();
        script_.bitmapFiles.push_back(resolved);
        return ReadBitmapFile(resolved, t.where);
    }

    // Reads the rectangle, then options in any order, then the controls. A repeated option
    // replaces the earlier one.
    Dialog DialogBody() {
        Dialog d;
        d.x = Coordinate();
        Expect(",");
        d.y = Coordinate();
        Expect(",");
        d.cx = Coordinate();
        Expect(",");
        d.cy = Coordinate();
        bool styleGiven = false;
        bool hasCaption = false;
        bool hasFont = false;
        while (!Peek().IsKeyword("BEGIN") && !Peek().IsPunct("{")) {
            const Token& option = Peek();
            if (option.kind == Token::End) {
                Fail("expected BEGIN");
            }
            ++pos_;
            if (option.IsKeyword("STYLE")) {
                d.style = Style(0);
                styleGiven = true;
            } else if (option.IsKeyword("CAPTION")) {
                d.caption = Text("a caption string");
                hasCaption = true;
            } else if (option.IsKeyword("CLASS")) {
                if (Peek().kind != Token::String && Peek().kind != Token::Identifier) {
                    Fail("expected a class name");
                }
                d.className = Next().text;
            } else if (option.IsKeyword("FONT")) {
                d.pointSize = Word("point size");
                Expect(",");
                d.faceName = Text("a font face name");
                hasFont = true;
            } else if (option.IsKeyword("MENU")) {
                const ResourceName menu = Name();
                d.menu = menu.isNumber ? "#" + std::to_string(menu.number) : menu.text;
            } else if (option.IsKeyword("CHARACTERISTICS") || option.IsKeyword("VERSION")) {
                // Evaluated only to move past the number; the value is dropped.
                Value();
            } else {
                // Steps back so that Fail() shows the option and not the token after it.
                --pos_;
                Fail("unknown dialog option");
            }
        }
        // The style is completed after the loop because a STYLE that follows CAPTION would
        // otherwise overwrite kWsCaption. With CAPTION and FONT but no STYLE the result is
        // 0x80880000 | 0x00C00000 | 0x40 = 0x80C80040.
        if (!styleGiven) {
            d.style = kWsPopup | kWsBorder | kWsSysMenu;
        }
        if (hasCaption) {
            d.style |= kWsCaption;
        }
        if (hasFont) {
            d.style |= kDsSetFont;
        }
        Begin();
        while (!AtEnd()) {
            if (Peek().kind == Token::End) {
                Fail("expected END");
            }
            const Location at = Peek().where;
            d.items.push_back(Control());
            // The 256th control triggers this, and the error points at the start of its statement.
            if (d.items.size() > 255) {
                throw RcError(at, "a dialog holds at most 255 controls");
            }
        }
        ++pos_;
        return d;
    }

    // The size is either left out as a whole or given in full: a comma after y makes both cx and
    // cy required. An ICON with a style must therefore also give its size.
    void Rectangle(DialogItem& item, bool sizeOptional) {
        item.x = Coordinate();
        Expect(",");
        item.y = Coordinate();
        if (sizeOptional && !Peek().IsPunct(",")) {
            return;
        }
        Expect(",");
        item.cx = Coordinate();
        Expect(",");
        item.cy = Coordinate();
    }

    // Leaves either a nonzero code with an empty className, or code 0 with the name as written.
    // BUTTON and button both give 0x80.
    void SetClass(DialogItem& item, const std::string& name) {
        item.classCode = PredefinedClassCode(name);
        item.className = item.classCode == 0 ? name : "";
    }

    DialogItem Control() {
        const Token& keyword = Peek();
        if (keyword.kind != Token::Identifier) {
            Fail("expected a control statement");
        }
        // Past the keyword, so GenericControl() starts at the text.
        ++pos_;
        DialogItem item;
        if (keyword.IsKeyword("CONTROL")) {
            return GenericControl();
        }
        if (keyword.IsKeyword("ICON")) {
            // ICON name, id, x, y [, cx, cy [, style]]
            const ResourceName icon = Name();
            // A numbered icon travels as text: 5 becomes #5.
            item.text = icon.isNumber ? "#" + std::to_string(icon.number) : icon.text;
            Expect(",");
            item.id = Word("control id");
            Expect(",");
            Rectangle(item, true);
            SetClass(item, "STATIC");
            item.style = kChildVisible | 0x0003;
            if (Accept(",")) {
                item.style = Style(item.style);
            }
            return item;
        }
        for (const ShortForm& form : kShortForms) {
            if (!keyword.IsKeyword(form.keyword)) {
                continue;
            }
            if (form.hasText) {
                item.text = Text("the control's text");
                Expect(",");
            }
            item.id = Word("control id");
            Expect(",");
            Rectangle(item, false);
            SetClass(item, form.className);
            item.style = kChildVisible | form.style;
            if (Accept(",")) {
                item.style = Style(item.style);
            }
            return item;
        }
        --pos_;
        Fail("unknown control statement");
    }

    // CONTROL text, id, class, style, x, y, cx, cy
    DialogItem GenericControl() {
        DialogItem item;
        // Only a leading number token gives a #n text; a minus sign or parenthesis goes to Text()
        // and is refused.
        if (Peek().kind == Token::Number) {
            item.text = "#" + std::to_string(Word("control text"));
        } else {
            item.text = Text("the control's text");
        }
        Expect(",");
        item.id = Word("control id");
        Expect(",");
        if (Peek().kind != Token::String && Peek().kind != Token::Identifier) {
            Fail("expected a control class");
        }
        SetClass(item, Next().text);
        Expect(",");
        item.style = Style(kChildVisible);
        Expect(",");
        Rectangle(item, false);
        if (Accept(",")) {
            Value();  // an extended style has no place in a 16-bit template
        }
        return item;
    }

    void StringTable() {
        SkipMemoryOptions();
        Begin();
        while (!AtEnd()) {
            if (Peek().kind == Token::End) {
                Fail("expected END");
            }
            const Location at = Peek().where;
            const std::uint16_t id = Word("string id");
            // The comma between id and text may be left out, so the result is ignored.
            Accept(",");
            const Location textAt = Peek().where;
            std::string text = Text("a string");
            // Each string is stored behind a single length byte, which cannot express more than
            // 255. The count is taken after escapes are applied.
            if (text.size() > 255) {
                throw RcError(textAt,
                              "string " + std::to_string(id) + " is longer than 255 characters");
            }
            // The places are kept for the whole script, so an id repeated in another STRINGTABLE
            // is caught too. Ids are compared as 16-bit values, so -1 and 65535 collide.
            if (auto it = script_.stringPlaces.find(id); it != script_.stringPlaces.end()) {
                throw RcError(at, "string " + std::to_string(id) + " already defined at " +
                                      it->second.ToString());
            }
            script_.strings[id] = std::move(text);
            script_.stringPlaces[id] = at;
        }
        ++pos_;
    }

    const Tokens& tokens_;
    size_t pos_ = 0;
    Script script_;
};

}  // namespace

Script ParseScript(const Tokens& tokens) {
    return Parser(tokens).Run();
}

}  // namespace corvane::rc

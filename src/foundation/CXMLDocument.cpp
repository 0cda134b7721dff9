/*
 * Keeps one XML settings file as a tree of CXMLNode elements and comments, plus a map from each
 * element's full path to its node, and writes it back. Load reads the bytes and decodes them to
 * UTF-8 by their byte-order mark. ParseHeader and the recursive ParseElements, ParseComment and
 * ReadTagName then build the tree, with NestingGuard bounding the depth through m_nesting. Get and
 * Set calls find nodes through the map, and SetString grows missing paths with CreateNode. Save
 * rebuilds the text with WriteNodes and replaces the file in one step, keeping an unreadable old
 * file as ".bad" when Load flagged it.
 */
#include "foundation/CXMLDocument.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/CFile.h"
#include "foundation/CPathString.h"
#include "foundation/CXMLException.h"
#include "foundation/CXMLReader.h"
#include "foundation/ScopedLock.h"
#include "foundation/WriteFileAtomically.h"
#include "platform/kernel/ErrorApi.h"
#include "platform/kernel/FileApi.h"

namespace {

// Used by NestingGuard for both elements and comments, so a single limit covers both kinds of
// level.
constexpr char NESTING_MESSAGE[] = "XML の入れ子が深すぎます。";

// A "\r\n" pair counts through its first character; the loops that follow step over each character
// of the pair separately.
bool IsLineBreak(const CStringUTF8& c)
{
    return c.IsEqual("\n") || c.IsEqual("\r");
}

// Counts one open element or comment for as long as the parse is inside it.
class NestingGuard
{
public:
    // The check comes before the increment and throws from the constructor, so a rejected level
    // never gets a destructor and the count stays balanced; with XML_MAX_NESTING at 256, the 257th
    // open level is the one that throws.
    NestingGuard(uint32_t& nesting, const CXMLReader& reader)
        : m_nesting(nesting)
    {
        if (m_nesting >= XML_MAX_NESTING)
            throw CXMLException(CStringUTF8(NESTING_MESSAGE), reader.GetLine());
        ++m_nesting;
    }
    // Also runs while an exception unwinds, so a failed parse leaves m_nesting back where that
    // level found it.
    ~NestingGuard() { --m_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    uint32_t& m_nesting;
};

// The byte-order mark decides the encoding; the header's encoding name is only a label.
std::string DecodeToUtf8(const std::vector<char>& data)
{
    // Three cases: an FF FE mark means little-endian UTF-16 read in pairs from byte 2, with an odd
    // last byte dropped; an EF BB BF mark means UTF-8 taken as it is after the mark; no mark means
    // the system ANSI code page. In every case the text ends at the first zero unit or byte, so FF
    // FE 41 00 00 00 42 00 decodes to "A".
    const size_t size = data.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string wide;
        for (size_t i = 2; i + 1 < size; i += 2) {
            const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0)
                break;
            wide.push_back(unit);
        }
        return WideToUtf8(wide);
    }
    const size_t start = (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    const size_t end = std::find(data.begin() + start, data.end(), '\0') - data.begin();
    std::string narrow(data.data() + start, end - start);
    // Only the UTF-8 path skips conversion; Load treats a std::system_error thrown from here as
    // bytes it cannot read.
    if (start == 3)
        return narrow;
    return WideToUtf8(AnsiToWide(narrow));
}

// The quote to write a header value with: a double quote unless the value holds one.
std::optional<char> QuoteFor(const CStringUTF8& value)
{
    // For example, the value 1"0 gets single quotes. A value holding both kinds of quote gets
    // none, which ParseHeader rejects and Save replaces with a double quote.
    const std::string& text = value.GetStdString();
    if (text.find('"') == std::string::npos)
        return '"';
    if (text.find('\'') == std::string::npos)
        return '\'';
    return std::nullopt;
}

} // namespace

// Shift_JIS and 1.0 stand until a parsed header replaces them. The tree stays null until Load or
// the first CreateNode makes one, and even a new document counts as a change.
CXMLDocument::CXMLDocument(CStringUTF8 path)
    : m_path(std::move(path))
    , m_encoding("Shift_JIS")
    , m_version("1.0")
{
    NoteChange();
}

CXMLDocument::~CXMLDocument() = default;

// The map holds raw pointers into the tree, so it is emptied together with the tree it points
// into; the new root has an empty name and no parent.
void CXMLDocument::ResetTree()
{
    m_path_map.clear();
    m_root = std::make_unique<CXMLNode>(CStringUTF8(), nullptr);
    NoteChange();
}

uint32_t CXMLDocument::Load()
{
    ScopedLock lock(m_lock);
    struct Noted
    {
        ~Noted() { NoteChange(); } // after the tree is complete, whatever the outcome
    } noted;
    // Cleared at each Load, so only the latest parse's failure is reported.
    m_load_error.Empty();

    CFile file;
    // On a failed open, an existing tree is kept as it is. A missing file or folder leaves
    // m_keep_old_file as it was, so the first Save simply creates the file.
    if (!file.OpenRead(m_path)) {
        const DWORD error = GetLastError();
        // A file that is there but cannot be opened is not overwritten blindly either.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            m_keep_old_file = true;
        if (!m_root)
            ResetTree();
        return 0;
    }
    // INVALID_FILE_SIZE counts as a failed read. An empty file reads as zero bytes and then fails
    // in ParseHeader for want of "<?", so it too ends up kept as ".bad".
    const DWORD size = file.GetSize();
    std::vector<char> data;
    bool read = size != INVALID_FILE_SIZE;
    if (read) {
        data.resize(size);
        read = size == 0 || (file.Read(data.data(), size) && file.GetBytesMoved() == size);
    }
    file.Close();

    // The old tree goes before any parsing, so from here on a failure leaves an empty tree rather
    // than the previous contents.
    ResetTree();
    if (!read) {
        m_keep_old_file = true;
        return 0;
    }

    std::string text;
    try {
        text = DecodeToUtf8(data);
    } catch (const std::system_error&) {
        m_keep_old_file = true; // bytes no code page takes: no document, but not to be lost
        return 0;
    }

    try {
        CXMLReader reader{CStringUTF8(std::move(text))};
        // Each parse starts its depth count from zero.
        m_nesting = 0;
        ParseHeader(reader);
        ParseElements(reader, m_root.get());
    } catch (const CXMLException& exception) {
        m_load_error.Format("%s\n%s(%u)\n", m_path.GetText(), exception.GetMessage().GetText(),
                            exception.GetLine());
        // Discards whatever part of the tree the parse had built, so settings set later during the
        // run are saved onto an empty document.
        ResetTree();
        m_keep_old_file = true;
        return 0;
    }
    return 1;
}

// The header must open the text exactly, with no blank before "<?". Each pass reads one attribute
// name; a name other than version or encoding is accepted only when the character before it is
// "?", which ends the loop. A repeated attribute overwrites the earlier value. One the header
// lacks is stored as empty, replacing the constructor's default, so "<?xml ?>" leaves both empty
// and Save writes them back empty.
void CXMLDocument::ParseHeader(CXMLReader& reader)
{
    if (!reader.PeekChar(0).IsEqual("<") || !reader.PeekChar(1).IsEqual("?"))
        throw CXMLException(CStringUTF8("XML ヘッダーが存在しません。"), reader.GetLine());
    reader.ReadChar(2);
    reader.SkipSpaces();
    const CStringUTF8 xml = reader.ReadWord();
    if (!xml.IsEqual("xml"))
        throw CXMLException(CStringUTF8("XML ヘッダーが存在しません。"), reader.GetLine());
    reader.SkipSpaces();

    CStringUTF8 version;
    CStringUTF8 encoding;
    // The loop also ends when the input runs out, which the terminator check below then reports.
    for (CStringUTF8 c = reader.ReadChar(0); !c.IsEmpty(); c = reader.ReadChar(0)) {
        const CStringUTF8 word = reader.ReadWord();
        CStringUTF8* value = nullptr;
        const char* message = nullptr;
        if (word.IsEqual("version")) {
            value = &version;
            message = "XML バージョン定義に不正な文字列が存在します。";
        } else if (word.IsEqual("encoding")) {
            value = &encoding;
            message = "XML エンコード定義に不正な文字列が存在します。";
        } else if (c.IsEqual("?")) {
            break;
        } else {
            throw CXMLException(CStringUTF8("XML ヘッダーに不正な文字列が存在します。"), reader.GetLine());
        }
        reader.SkipSpaces();
        if (!reader.ReadChar(1).IsEqual("="))
            throw CXMLException(CStringUTF8(message), reader.GetLine());
        reader.SkipSpaces();
        const CStringUTF8 quote = reader.ReadChar(0);
        if (!quote.IsEqual("\"") && !quote.IsEqual("'"))
            throw CXMLException(CStringUTF8(message), reader.GetLine());
        reader.ReadQuoted(*value);
        reader.SkipSpaces();
    }
    if (!reader.PeekChar(0).IsEqual("?") || !reader.PeekChar(1).IsEqual(">"))
        throw CXMLException(CStringUTF8("XML ヘッダーの終端子が存在しません。"), reader.GetLine());
    // Save quotes each value with a quote it does not hold; a repeated attribute can gather both.
    if (!QuoteFor(version))
        throw CXMLException(CStringUTF8("XML バージョン定義に不正な文字列が存在します。"), reader.GetLine());
    if (!QuoteFor(encoding))
        throw CXMLException(CStringUTF8("XML エンコード定義に不正な文字列が存在します。"), reader.GetLine());
    // Stored only once the whole header has passed every check, so a rejected header leaves the
    // previous values in place.
    m_version = version;
    m_encoding = encoding;
    reader.ReadChar(2);
    reader.SkipSpaces();
    reader.ReadChar(1); // the header line's line feed, or whatever stands there
}

// Collects the character data of node between its tags. Line breaks are dropped, a tab starts
// indentation that is skipped together with the blanks after it, and every other character, spaces
// included, is kept. The text is set as the value only at the end tag, so "<a>x<b>1</b>y</a>"
// gives a the value "xy" beside its child b. Text still gathered when the input ends at the top
// level is dropped.
void CXMLDocument::ParseElements(CXMLReader& reader, CXMLNode* node)
{
    CStringUTF8 text;
    for (CStringUTF8 c = reader.ReadChar(0); !c.IsEmpty(); c = reader.ReadChar(0)) {
        if (c.IsEqual("<")) {
            if (reader.PeekChar(1).IsEqual("!") && reader.PeekChar(2).IsEqual("-") &&
                reader.PeekChar(3).IsEqual("-")) {
                // The comment becomes a child with an empty name whose value is the whole comment,
                // its "<!--" and "-->" included; the character after it decides whether a line
                // break follows it on save.
                CStringUTF8 comment = ParseComment(reader);
                CXMLNode* child = node->AppendChild(std::make_unique<CXMLNode>(CStringUTF8(), node));
                child->SetValue(comment);
                child->SetBreakAfterEnd(IsLineBreak(reader.ReadChar(0)));
            } else if (reader.PeekChar(1).IsEqual("/")) {
                // The end tag is left for the level above, which checks its name; at the top level
                // nothing is above it, so the file ends there.
                if (!text.IsEmpty()) {
                    if (!node->GetValue().IsEmpty())
                        throw CXMLException(CStringUTF8("値を二重登録しています。"), reader.GetLine());
                    node->SetValue(text);
                    text.Empty();
                }
                return;
            } else {
                // Steps over the "<"; ReadTagName then takes everything up to ">" as the name.
                reader.ReadChar(1);
                const CStringUTF8 name = ReadTagName(reader);
                // An empty name marks a comment node, so such an element would be saved as one.
                if (name.IsEmpty())
                    throw CXMLException(CStringUTF8("要素名が存在しません。"), reader.GetLine());
                // Declared after the name check and held across the recursion and the end tag, so
                // this level counts for everything inside the element.
                NestingGuard guard(m_nesting, reader);
                CXMLNode* child = node->AppendChild(std::make_unique<CXMLNode>(name, node));
                m_path_map.emplace(child->GetFullPath(), child); // the first of equal paths keeps the key
                // Only looked at, not consumed: the child's own loop then steps over that line
                // break.
                child->SetBreakAfterStart(IsLineBreak(reader.ReadChar(0)));
                ParseElements(reader, child);
                // ParseElements returns at "</", so this reads the end tag. If the input ended
                // inside the element, this comes back empty and fails the comparison.
                const CStringUTF8 end_name = ReadTagName(reader);
                if (!end_name.IsEqual(name.GetStdString())) {
                    CStringUTF8 message;
                    message.Format("%s の終端子が見つかりません", name.GetText());
                    throw CXMLException(message, reader.GetLine());
                }
                child->SetBreakAfterEnd(IsLineBreak(reader.ReadChar(0)));
            }
        } else if (IsLineBreak(c)) {
            reader.ReadChar(1);
        } else if (c.IsEqual("\t")) {
            reader.SkipSpaces(); // indentation: the tab and every blank behind it
        } else {
            text.Append(reader.ReadChar(1).GetStdString());
        }
    }
}

// Entered at "<!--". A nested "<!--" is handed to a recursive call, which returns that inner
// comment whole, so "<!-- a <!-- b --> c -->" stays one value; the first "-->" at this level ends
// it. Other text is copied a word at a time, or one character where no word starts. Every nested
// comment also counts against the nesting limit.
CStringUTF8 CXMLDocument::ParseComment(CXMLReader& reader)
{
    NestingGuard guard(m_nesting, reader);
    CStringUTF8 result;
    int depth = 0;
    const uint32_t start_line = reader.GetLine();
    for (CStringUTF8 c = reader.ReadChar(0); !c.IsEmpty(); c = reader.ReadChar(0)) {
        if (c.IsEqual("<") && reader.PeekChar(1).IsEqual("!") && reader.PeekChar(2).IsEqual("-") &&
            reader.PeekChar(3).IsEqual("-")) {
            if (depth == 0) {
                result.Append("<!--");
                reader.ReadChar(4);
                depth = 1;
            } else {
                result.Append(ParseComment(reader).GetStdString());
            }
        } else if (c.IsEqual("-") && reader.PeekChar(1).IsEqual("-") && reader.PeekChar(2).IsEqual(">")) {
            result.Append("-->");
            reader.ReadChar(3);
            depth -= 1;
            if (depth == 0)
                return result;
        } else {
            const CStringUTF8 word = reader.ReadWord();
            result.Append(word.IsEmpty() ? reader.ReadChar(1).GetStdString() : word.GetStdString());
        }
    }
    // Reported at the line where the comment began, not where the input ran out.
    if (depth != 0)
        throw CXMLException(CStringUTF8("コメントの終端子が見つかりません"), start_line);
    return result;
}

// Expects the reader at "<" or "</" and steps over those. It collects everything else up to ">",
// then steps over the ">", or over nothing at the end of the input.
CStringUTF8 CXMLDocument::ReadTagName(CXMLReader& reader)
{
    CStringUTF8 name;
    for (CStringUTF8 c = reader.ReadChar(0); !c.IsEmpty() && !c.IsEqual(">"); c = reader.ReadChar(0)) {
        if (c.IsEqual("<")) {
            reader.ReadChar(1);
            if (reader.ReadChar(0).IsEqual("/"))
                reader.ReadChar(1);
        } else {
            name.Append(reader.ReadChar(1).GetStdString());
        }
    }
    reader.ReadChar(1);
    return name;
}

// The bytes are always UTF-8 with a byte-order mark, whatever m_encoding names; Load goes by the
// mark, so the file reads back the same. Header values are written with a quote they do not hold,
// falling back to a double quote.
uint32_t CXMLDocument::Save()
{
    ScopedLock lock(m_lock);
    CStringUTF8 text;
    const char version_quote = QuoteFor(m_version).value_or('"');
    const char encoding_quote = QuoteFor(m_encoding).value_or('"');
    text.Format("<?xml version=%c%s%c encoding=%c%s%c ?>\n", version_quote, m_version.GetText(), version_quote,
                encoding_quote, m_encoding.GetText(), encoding_quote);
    // A document never loaded and never set has no root and is written as the header alone.
    if (m_root)
        WriteNodes(text, 0, m_root.get());
    const std::string bytes = "\xEF\xBB\xBF" + text.GetStdString();

    // A document that could not be read keeps its old file as ".bad" beside the new one.
    const CStringUTF8 bad_path = m_path + ".bad";
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // A failed write leaves m_keep_old_file set, so the next Save still keeps the unreadable file.
    if (!WriteFileAtomically(m_path, data, nullptr, m_keep_old_file ? &bad_path : nullptr))
        return 0;
    // Once the old file has gone to ".bad", later saves replace the file plainly.
    m_keep_old_file = false;
    return 1;
}

void CXMLDocument::RemoveCutSave() const
{
    const CStringUTF8 bad_path = m_path + ".bad";
    RemoveCutWrite(m_path, &bad_path);
}

// Each element goes on its own line, indented with one tab per depth, with its value or its
// children between its tags. A line break follows a tag only where one was read or where
// CreateNode asked for one. A new "/Config/Language" set to 1 comes out as
// "<Config>\n\t<Language>1</Language>\n</Config>\n".
void CXMLDocument::WriteNodes(CStringUTF8& out, int32_t depth, const CXMLNode* node)
{
    for (const std::unique_ptr<CXMLNode>& child : node->GetChildren()) {
        if (child->IsComment()) {
            // Comments lose their indentation.
            out.Append(child->GetValue().GetStdString());
            if (child->HasBreakAfterEnd())
                out.Append("\n");
            continue;
        }
        out.Append(MakeIndent(depth).GetStdString());
        out.Append("<" + child->GetName().GetStdString() + ">");
        if (child->HasBreakAfterStart())
            out.Append("\n");
        if (!child->GetChildren().empty()) {
            // Text beside child elements is not written back.
            WriteNodes(out, depth + 1, child.get());
            out.Append(MakeIndent(depth).GetStdString());
        } else if (!child->GetValue().IsEmpty()) {
            out.Append(child->GetValue().GetStdString());
        } else if (child->HasBreakAfterStart()) {
            out.Append(MakeIndent(depth).GetStdString());
        }
        out.Append("</" + child->GetName().GetStdString() + ">");
        if (child->HasBreakAfterEnd())
            out.Append("\n");
    }
}

// A negative depth gives no indentation.
CStringUTF8 CXMLDocument::MakeIndent(int32_t depth)
{
    return CStringUTF8(std::string(depth > 0 ? static_cast<size_t>(depth) : 0, '\t'));
}

// An exact match on the stored full path; the caller holds m_lock.
CXMLNode* CXMLDocument::FindNode(const CStringUTF8& key)
{
    const auto found = m_path_map.find(key);
    return found == m_path_map.end() ? nullptr : found->second;
}

// Walks the key's components from the root, building the paths "/Config", "/Config/Sound" and
// "/Config/Sound/Enable" for "/Config/Sound/Enable". It reuses any element the map already names
// and appends each missing one as the last child of its parent. New elements get line breaks after
// both tags, so that a parent opens its own block.
CXMLNode* CXMLDocument::CreateNode(const CStringUTF8& key)
{
    if (!m_root)
        ResetTree(); // never loaded
    CStringUTF8 key_path = key;
    key_path.AddBackslash(); // so that the last name is split off as a component too
    // A last name such as ".hidden" looks like an extension alone to the path splitter and gets
    // no backslash; it is a name all the same, not a request to set its parent's value.
    const std::string& text = key_path.GetStdString();
    if (!text.empty() && text.back() != '\\' && text.back() != '/')
        key_path.Append("\\");
    CPathString path_string(key_path);
    path_string.Split();

    CXMLNode* parent = m_root.get();
    CStringUTF8 path;
    for (const CStringUTF8& name : path_string.GetComponents()) {
        path.Append("/");
        path.Append(name.GetStdString());
        CXMLNode*& entry = m_path_map[path];
        if (entry) {
            parent = entry;
            continue;
        }
        CXMLNode* node = parent->AppendChild(std::make_unique<CXMLNode>(name, parent));
        node->SetBreakAfterStart(true);
        node->SetBreakAfterEnd(true);
        entry = node;
        parent = node;
    }
    parent->SetBreakAfterStart(false); // the leaf goes on one line
    return parent;
}

bool CXMLDocument::HasKey(const CStringUTF8& key)
{
    ScopedLock lock(m_lock);
    return FindNode(key) != nullptr;
}

// A present element answers from its text through ToInt, even when that text is empty; only a
// missing element gives the default.
int32_t CXMLDocument::GetInt(CStringUTF8 key, int32_t default_value)
{
    ScopedLock lock(m_lock);
    const CXMLNode* node = FindNode(key);
    if (!node)
        return default_value;
    return node->GetValue().ToInt();
}

CStringUTF8 CXMLDocument::GetString(CStringUTF8 key, CStringUTF8 default_value)
{
    ScopedLock lock(m_lock);
    const CXMLNode* node = FindNode(key);
    if (!node)
        return default_value;
    return node->GetValue();
}

// For example, -5 is stored as the text "-5"; SetString takes the lock and notes the change.
void CXMLDocument::SetInt(CStringUTF8 key, int32_t value)
{
    CStringUTF8 text;
    text.Format("%d", value);
    SetString(std::move(key), text);
}

// Changes only the tree; nothing reaches the file until Save. The change is noted even when the
// value is unchanged.
void CXMLDocument::SetString(CStringUTF8 key, CStringUTF8 value)
{
    ScopedLock lock(m_lock);
    CXMLNode* node = FindNode(key);
    if (!node)
        node = CreateNode(key);
    node->SetValue(value);
    NoteChange();
}

CStringUTF8 CXMLDocument::GetLoadError()
{
    ScopedLock lock(m_lock);
    return m_load_error;
}

CStringUTF8 CXMLDocument::GetVersion()
{
    ScopedLock lock(m_lock);
    return m_version;
}

CStringUTF8 CXMLDocument::GetEncoding()
{
    ScopedLock lock(m_lock);
    return m_encoding;
}

#pragma once
// The table of every setting key the program reads (setting-keys.tsv beside
// this file), each with the kind of value it holds and the default its
// readers give when it is not set, and the check of one typed read against
// it. The tests' stores (CheckedSettings.h, and the recorder of
// SettingKinds.h) hand every typed read to NoticeRead, which fails the
// running test when a listed key is read through another kind than it holds
// (a colour read as a whole number, a font size read as a whole number), or
// is read unset with another default than the table's. Every read is also
// kept, so that a sweep over a component's readers can name the keys it
// read that the table lacks.
//
// The table's lines: key, kind and default, separated by tabs; "#" begins a
// comment line. Kinds: text, list, time, flag, number, real, date, colour;
// two kinds joined by "/" for a key its readers read both ways (a colour or
// -1 for none, read first as a whole number), the default the same text in
// both.
// Defaults in the form the store writes them: "1" or "0" for a flag, a
// decimal number, "#RRGGBB" for a colour, the text itself (escapes \t, \n,
// \\, \s for the list separator U+E000 and \uXXXX for any other character
// beyond ASCII; an empty field is the empty text); "*" when the reader gives a default of its own making (an item's
// colour, the last value chosen, today). A "*" inside a key stands for one
// or more letters, digits, "_" or "-" (keys numbered or named by their
// reader: "CustomShiftDlgLastStartTime*"); a key listed in full wins over a
// pattern.
//
// With the environment variable VM_SETTING_READS naming a file, every
// distinct read (key, kind read, default given, whether it was set) is
// appended to it, so that a new reader's keys can be added to the table.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <qmt_settings.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace setting_kinds {

// The kinds of value a key holds. A list, a time of day ("H:i") and a text
// are all read and written as text.
enum class Kind
{
    Text,
    List,
    Time,
    Flag,
    Number,
    Real,
    Date,
    Colour,
};

// The typed access of the store a kind is read and written through.
enum class Access
{
    Text,
    Flag,
    Number,
    Real,
    Date,
    Colour,
};

inline Access AccessOf(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
        return Access::Flag;
    case Kind::Number:
        return Access::Number;
    case Kind::Real:
        return Access::Real;
    case Kind::Date:
        return Access::Date;
    case Kind::Colour:
        return Access::Colour;
    case Kind::Text:
    case Kind::List:
    case Kind::Time:
        break;
    }
    return Access::Text;
}

inline const char* AccessName(Access access)
{
    static const char* const names[] = {"text", "flag", "number", "real number", "date", "colour"};
    return names[static_cast<int>(access)];
}

inline std::string UpperKey(std::string_view key)
{
    std::string upper(key);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

inline const char* KindName(Kind kind)
{
    static const char* const names[] = {"text", "list", "time", "flag", "number", "real", "date", "colour"};
    return names[static_cast<int>(kind)];
}

inline std::optional<Kind> KindNamed(std::string_view name)
{
    for (int i = 0; i <= static_cast<int>(Kind::Colour); ++i)
        if (name == KindName(static_cast<Kind>(i)))
            return static_cast<Kind>(i);
    return std::nullopt;
}

// A key of the table.
struct KeyRow
{
    std::string key;           // as listed; may hold "*"
    Kind kind = Kind::Text;
    std::optional<Kind> also;  // a second kind its readers read it as
    std::u16string fallback;   // the default, in the store's form
    bool ownDefault = false;   // "*": the reader makes its default itself
    int line = 0;              // in the table's file
};

// The texts a read's default is compared in.
inline std::u16string Widened(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

inline std::string Narrowed(std::u16string_view text)
{
    std::string narrow;
    for (const char16_t c : text) {
        if (c == u'\xE000')
            narrow += "\\s";
        else if (c == u'\t')
            narrow += "\\t";
        else if (c == u'\n')
            narrow += "\\n";
        else if (c == u'\\')
            narrow += "\\\\";
        else if (c < 0x80)
            narrow += static_cast<char>(c);
        else {
            char code[12];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            narrow += code;
        }
    }
    return narrow;
}

inline std::u16string FlagText(bool value)
{
    return value ? u"1" : u"0";
}

inline std::u16string NumberText(long long value)
{
    return Widened(std::to_string(value));
}

inline std::u16string RealText(double value)
{
    char text[40];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return Widened(std::string_view(text, error == std::errc() ? std::size_t(end - text) : 0));
}

inline std::u16string ColourText(COLORREF colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return Widened(text);
}

class CKeyTable
{
public:
    // The program's table, read once.
    static const CKeyTable& Program()
    {
#ifdef VM_SETTING_KEYS_TABLE
        static const CKeyTable table(VM_SETTING_KEYS_TABLE);
#else
        static const CKeyTable table("");
#endif
        return table;
    }

    explicit CKeyTable(const std::string& path)
    {
        std::ifstream file(path);
        if (!file) {
            errors.push_back("the table " + path + " cannot be read");
            return;
        }
        std::string line;
        for (int number = 1; std::getline(file, line); ++number)
            Take(line, number);
    }

    // The row of a key: the one listed in full, else the first pattern
    // that matches it; null for a key the table lacks.
    const KeyRow* Find(std::string_view key) const
    {
        const std::string upper = UpperKey(key);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto cached = m_found.find(upper);
        if (cached != m_found.end())
            return cached->second;
        const KeyRow* row = nullptr;
        const auto exact = m_exact.find(upper);
        if (exact != m_exact.end())
            row = &m_rows[exact->second];
        for (std::size_t i = 0; row == nullptr && i < m_patterns.size(); ++i)
            if (Matches(UpperKey(m_rows[m_patterns[i]].key), upper))
                row = &m_rows[m_patterns[i]];
        m_found.emplace(upper, row);
        return row;
    }

    const std::vector<KeyRow>& Rows() const { return m_rows; }

    // Lines that are no row (named with their number).
    std::vector<std::string> errors;

private:
    static bool IsKeyCharacter(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    }
    // A "*" of the pattern takes one or more key characters.
    static bool Matches(std::string_view pattern, std::string_view key)
    {
        if (pattern.empty())
            return key.empty();
        if (pattern.front() != '*')
            return !key.empty() && key.front() == pattern.front() && Matches(pattern.substr(1), key.substr(1));
        for (std::size_t taken = 1; taken <= key.size() && IsKeyCharacter(key[taken - 1]); ++taken)
            if (Matches(pattern.substr(1), key.substr(taken)))
                return true;
        return false;
    }

    static std::optional<std::u16string> Unescaped(std::string_view text)
    {
        std::u16string value;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\') {
                value += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
                continue;
            }
            if (++i == text.size())
                return std::nullopt;
            switch (text[i]) {
            case 't': value += u'\t'; break;
            case 'n': value += u'\n'; break;
            case 's': value += u'\xE000'; break;
            case '\\': value += u'\\'; break;
            case '*': value += u'*'; break;
            case 'u': {
                unsigned code = 0;
                if (text.size() - i < 5)
                    return std::nullopt;
                const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 5, code, 16);
                if (error != std::errc() || end != text.data() + i + 5)
                    return std::nullopt;
                value += static_cast<char16_t>(code);
                i += 4;
                break;
            }
            default: return std::nullopt;
            }
        }
        return value;
    }

    void Take(const std::string& line, int number)
    {
        if (line.empty() || line[0] == '#')
            return;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        const auto fail = [&](const std::string& why) {
            errors.push_back("line " + std::to_string(number) + ": " + why);
        };
        if (fields.size() != 3)
            return fail("not three fields");
        KeyRow row;
        row.key = fields[0];
        row.line = number;
        const std::size_t slash = fields[1].find('/');
        const std::optional<Kind> kind = KindNamed(fields[1].substr(0, slash));
        if (row.key.empty() || !kind)
            return fail("no key or no kind");
        row.kind = *kind;
        if (slash != std::string::npos) {
            row.also = KindNamed(fields[1].substr(slash + 1));
            if (!row.also)
                return fail("no second kind after the \"/\"");
        }
        row.ownDefault = fields[2] == "*";
        if (!row.ownDefault) {
            const std::optional<std::u16string> fallback = Unescaped(fields[2]);
            if (!fallback)
                return fail("a default with an unknown escape");
            row.fallback = *fallback;
        }
        const std::string upper = UpperKey(row.key);
        if (m_exact.count(upper) != 0)
            return fail(row.key + " listed twice");
        if (row.key.find('*') != std::string::npos)
            m_patterns.push_back(m_rows.size());
        else
            m_exact.emplace(upper, m_rows.size());
        m_rows.push_back(std::move(row));
    }

    std::vector<KeyRow> m_rows;
    std::map<std::string, std::size_t> m_exact;
    std::vector<std::size_t> m_patterns;
    mutable std::mutex m_mutex;
    mutable std::map<std::string, const KeyRow*> m_found;
};

// Whether a default given by a reader is the table's: numbers of a real
// kind compare as numbers, every other kind as the text of the store's form.
inline bool SameDefault(const KeyRow& row, std::u16string_view given)
{
    if (row.kind != Kind::Real)
        return given == row.fallback;
    const auto number = [](std::u16string_view text) {
        const std::string narrow = Narrowed(text);
        double value = 0;
        const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
        return error == std::errc() && end == narrow.data() + narrow.size() ? std::optional<double>(value)
                                                                             : std::nullopt;
    };
    const std::optional<double> a = number(given);
    const std::optional<double> b = number(row.fallback);
    return a && b && *a == *b;
}

// One typed read as a store saw it.
struct NoticedRead
{
    Access access;
    std::u16string given; // the default the reader gave, in the store's form
    bool set;             // the key held a value
};

// Every read since the last ForgetReads, by key upper-cased.
inline std::map<std::string, std::vector<NoticedRead>>& NoticedReads()
{
    static std::map<std::string, std::vector<NoticedRead>> reads;
    return reads;
}

inline void ForgetReads()
{
    NoticedReads().clear();
}

inline void AppendToReadsFile(std::string_view key, Access access, std::u16string_view given, bool set)
{
    static const char* const path = std::getenv("VM_SETTING_READS");
    if (path == nullptr || *path == 0)
        return;
    static std::set<std::string> written;
    const std::string line = std::string(key) + "\t" + AccessName(access) + "\t" + Narrowed(given) + "\t" +
                             (set ? "set" : "unset");
    if (!written.insert(line).second)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// While one lives, typed reads are the test's own (a check of what the
// program stored, with a default of the test's choosing that tells "not
// written"): they are neither kept nor checked.
class CTestsOwnReads
{
public:
    CTestsOwnReads() { ++Depth(); }
    ~CTestsOwnReads() { --Depth(); }
    CTestsOwnReads(const CTestsOwnReads&) = delete;
    CTestsOwnReads& operator=(const CTestsOwnReads&) = delete;

    static bool Active() { return Depth() > 0; }

private:
    static int& Depth()
    {
        static int depth = 0;
        return depth;
    }
};

// A typed read of a key: kept, and checked against the program's table.
inline void NoticeRead(std::string_view key, Access access, std::u16string given, bool set)
{
    if (key.empty() || CTestsOwnReads::Active())
        return;
    AppendToReadsFile(key, access, given, set);
    const KeyRow* row = CKeyTable::Program().Find(key);
    NoticedReads()[UpperKey(key)].push_back({access, given, set});
    if (row == nullptr)
        return;
    if (AccessOf(row->kind) != access && !(row->also && AccessOf(*row->also) == access)) {
        ADD_FAILURE() << key << " is read as a " << AccessName(access) << ", it holds a "
                      << AccessName(AccessOf(row->kind)) << " (setting-keys.tsv:" << row->line << ")";
        return;
    }
    if (!set && !row->ownDefault && !SameDefault(*row, given))
        ADD_FAILURE() << key << " is read unset with the default \"" << Narrowed(given)
                      << "\", its default is \"" << Narrowed(row->fallback) << "\" (setting-keys.tsv:"
                      << row->line << ")";
}

// The keys read since the last ForgetReads that the table lacks, with the
// kinds they were read as and the defaults they were given, one a line in
// the table's form, for a failure message.
inline std::string UnlistedReads()
{
    std::string text;
    for (const auto& [key, reads] : NoticedReads()) {
        if (CKeyTable::Program().Find(key) != nullptr)
            continue;
        std::set<std::string> seen;
        for (const NoticedRead& read : reads)
            if (seen.insert(std::string(AccessName(read.access)) + "\t" + Narrowed(read.given)).second)
                text += key + "\t" + AccessName(read.access) + "\t" + Narrowed(read.given) + "\n";
    }
    return text;
}

// A value that a reader of the kind would read as something else than its
// writer meant: a colour for the numbers, flags and dates, a real number for
// a colour and for the texts.
inline std::u16string ValueOfAnotherKind(Kind kind)
{
    switch (kind) {
    case Kind::Flag:
    case Kind::Number:
    case Kind::Real:
    case Kind::Date:
        return u"#102030";
    case Kind::Colour:
    case Kind::Text:
    case Kind::List:
    case Kind::Time:
        break;
    }
    return u"12.75";
}

// Stores under every key the table lists in full a value of another kind
// than the key holds.
inline void StoreValuesOfAnotherKind(qmt_settings::ISettings& store)
{
    for (const KeyRow& row : CKeyTable::Program().Rows())
        if (row.key.find('*') == std::string::npos)
            store.SetString(row.key.c_str(), ValueOfAnotherKind(row.kind).c_str());
}

} // namespace setting_kinds

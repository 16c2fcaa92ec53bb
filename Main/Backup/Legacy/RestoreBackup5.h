#pragma once
// CRestoreBackup5: backup format 5, one XML document (UTF-16 as the products
// wrote it) stored as a plain file or as the single entry "velmora.bak" of a
// zip archive; backup type 6 when this product wrote it, 5 for the
// predecessor product. Read forward-only with QXmlStreamReader: document type
// declarations are refused (so no entity is ever expanded) and the nesting
// depth is bounded.
//
// Elements of a record that the reader asks for in order are found by a
// forward search, so they must stand in that order; records read as a child
// map may list their children in any order. The search never leaves the
// record it reads (nor the description): an element that a record lacks
// makes the file damaged instead of being taken from the next record.
//
// A text holding a lone UTF-16 surrogate (which no character can encode)
// is an unreadable value: the file is damaged. So is a record or the
// document that holds one element name twice (the reader would take one and
// drop the other unseen), an element where a value belongs, and a document
// that does not end well-formed: the whole document is read to its end.
//
// Shift-cycle assignments with an open end (no End date) are kept, ending on
// 9999-12-31 (kOpenAssignmentEnd): they are the assignments still running
// when the backup was made, and dropping them would lose the current rota.
// Periods without a start, or ending before they start, are still dropped.
//
// Values are read leniently, as the products' own reader did: a number is
// its leading number ("1,25" is 1, "one" is 0), an impossible date is no
// date (and drops a dated record). What the reader cannot take as the file
// writes it is never changed silently: each such value, and each record
// dropped for any reason but the restore's minimum date or the products'
// mark of a missing date (an empty date or "invalid"), is named in
// LeftOut() with its line ("Line 57: "1,25" in Hrs is not a number; 1 was
// restored."). Requirements per workplace, which the schedule does not
// keep, are named alike.

#include "RestoreBackupLegacyBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QByteArray;
class QXmlStreamReader;

namespace qmt_backup {

class CRestoreBackup5 final : public CRestoreBackupLegacyBase
{
public:
    // The deepest nesting of elements a backup document may have.
    static constexpr int kMaxDepth = 32;

    CRestoreBackup5(std::u16string backupPath, const LegacyReaderContext& context);
    ~CRestoreBackup5() override;

protected:
    void ParseFile(bool infoOnly) override;

private:
    struct ChildValue
    {
        std::u16string text;
        std::int64_t line = 0;
    };
    using ChildMap = std::map<std::u16string, ChildValue>;
    using RecordReader = void (CRestoreBackup5::*)();

    // The document's bytes: the zip entry or the plain file (its first MiB
    // for a header read).
    QByteArray LoadDocument(bool infoOnly);
    // The next node; refuses document type declarations and deep nesting.
    // False at the end of the document or on a syntax error.
    bool Next();
    // The next start of the element inside the current scope (the record
    // being read; the whole document outside records); DamagedFile when the
    // scope ends first.
    void MoveToElement(const char16_t* name);
    // The element's text; its line is kept in m_textLine.
    std::u16string ReadText(const char16_t* name, bool required = true);
    ChildMap ReadChildElements();
    void ReadItems(const char16_t* listName, const char16_t* itemName, RecordReader reader);
    void ReportProgress();
    void ReadFileInfo();
    // The text as a value; DamagedFile naming the line when it holds a lone
    // surrogate.
    static std::u16string CheckedValue(std::u16string text, std::int64_t line);

    std::int32_t ReadInt(const char16_t* name)
    {
        const std::u16string text = ReadText(name);
        return IntValue(text, 0, name, m_textLine);
    }
    bool ReadFlag(const char16_t* name) { return ReadInt(name) != 0; }
    double ReadReal(const char16_t* name)
    {
        const std::u16string text = ReadText(name);
        return RealValue(text, 0, name, m_textLine);
    }
    // A date; `whenUnread` says what follows when its text is no date.
    std::uint32_t ReadDate(const char16_t* name, std::u16string_view whenUnread)
    {
        const std::u16string text = ReadText(name);
        return DateValue(text, name, m_textLine, whenUnread);
    }
    std::uint32_t ReadColour(const char16_t* name) { return static_cast<std::uint32_t>(ReadInt(name)); }

    std::int32_t GetValueFromMap(const ChildMap& map, const char16_t* key, std::int32_t defaultValue,
                                 bool required);
    double GetValueFromMap(const ChildMap& map, const char16_t* key, double defaultValue);
    std::uint32_t GetValueFromMap(const ChildMap& map, const char16_t* key, std::u16string_view whenUnread);
    static bool Has(const ChildMap& map, const char16_t* key) { return map.count(key) != 0; }

    // The value conversions below, noting in LeftOut() a text they do not
    // read whole (an empty text is the default, as the format has it).
    std::int32_t IntValue(std::u16string_view text, std::int32_t defaultValue, std::u16string_view element,
                          std::int64_t line);
    double RealValue(std::u16string_view text, double defaultValue, std::u16string_view element,
                     std::int64_t line);
    std::uint32_t DateValue(std::u16string_view text, std::u16string_view element, std::int64_t line,
                            std::u16string_view whenUnread);
    // The words for a record dropped with its date ("the absence was left
    // out"), for DateValue.
    static std::u16string DroppedWith(qmt_data::IItem* item);
    // The line the XML reader stands on.
    std::size_t CurrentLine() const;

public:
    // Value conversions of the document's texts.
    static std::int32_t ToInt(std::u16string_view text, std::int32_t defaultValue);
    static double ToDouble(std::u16string_view text, double defaultValue);
    static std::uint32_t ToDate(std::u16string_view text);
    static std::vector<std::u16string> Split(std::u16string_view text, char16_t separator);

private:
    [[noreturn]] static void Damaged(std::u16string text);
    // The item of a file id; DamagedFile with `message` when there is none.
    template <class Item>
    static Item* FindOrDamaged(const std::map<std::int32_t, Item*>& map, std::int32_t id,
                               const char16_t* message)
    {
        Item* item = Find(map, id);
        if (!item)
            Damaged(message);
        return item;
    }

    // Parts of a time-ranges text as (start, end) minutes; false when a part
    // does not split into two times. A time without digits (00:00) is noted.
    bool ReadTimeRanges(std::u16string_view text, std::vector<std::pair<std::int32_t, std::int32_t>>& parts,
                        std::u16string_view element, std::int64_t line);

    // The start and end minutes of the one to three parts of a shift's Period.
    std::vector<std::int32_t> ReadShiftPeriod(const ChildMap& map);

    void ReadWorkplace();
    void ReadShiftType();
    void ReadLeaveType();
    void ReadSurchargeType();
    void ReadShiftCycle();
    void ReadShiftCycleElement();
    void ReadHoliday();
    void ReadGroup();
    void ReadSpecialPeriod();
    void ReadLeaveBan();
    void ReadSpecialWeekdayRequirement();
    void ReadShiftRequirement();
    void ReadSpecialShiftRequirement();
    void ReadEmployee();
    void ReadWorkingTime(qmt_data::IEmployee* employee);
    void ReadFixedShift();
    void ReadSpecialShift();
    void ReadModifiedShift(const ChildMap& map);
    void ReadCustomShift(const ChildMap& map);
    void ReadShiftCycleAssignment();
    void ReadShiftCycleException();
    void ReadNote();
    void ReadOvertime();
    void ReadBooking();
    void ReadShiftTypeRestriction();
    void ReadMembership();
    void ReadLeaveEntitlement();
    void ReadAbsence();

    // The elements of the document that hold named parts (the root with its
    // sections, and each record), with the names of their children so far:
    // a name twice is refused, as the reader would take one and drop the
    // other unseen.
    struct Holder
    {
        int depth;
        std::vector<std::u16string> children;
    };
    // Reads the rest of the document after its last section: it must end
    // well-formed, with nothing after its root element.
    void ReadToTheEnd();
    [[noreturn]] void NotWellFormed() const;

    std::unique_ptr<QXmlStreamReader> m_xml;
    std::vector<Holder> m_holders;
    int m_depth = 0;
    // The depth of the element whose end ends the current search scope; 0
    // while no record is being read.
    int m_scopeDepth = 0;
    std::int64_t m_textLine = 0;
    std::uint32_t m_lineCount = 0;
    qmt_data::IGroup* m_currentGroup = nullptr;
    qmt_data::IEmployee* m_currentEmployee = nullptr;
    qmt_data::IShiftCycle* m_currentShiftCycle = nullptr;
    qmt_data::IShiftCycleAssignment* m_currentAssignment = nullptr;
};

} // namespace qmt_backup

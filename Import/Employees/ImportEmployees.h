#pragma once
// CImportEmployees: new employees from a file, one per row, with their own
// fields (names, personnel number, birthday, address, phones, salutation,
// function, e-mail, note, the four colours, bold text and the eight
// user-defined fields). It never matches, updates or deletes an employee
// and creates nothing that belongs to one (memberships, periods, times).
//
// Colours: an empty or unmapped cell keeps the colour of a new employee; a
// cell must otherwise be a colour read strictly (ParseColor), else it is a
// cell error. Personnel numbers that are missing or repeat lead to two
// questions in the interactive check; an unattended run, where nobody can
// answer, reports a number that repeats within the file, or that an
// employee of the schedule already holds, as a cell error of its rows.

#include <ImportBase.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace qmt_import {

// A colour as 0x00BBGGRR: decimal digits (at most 0xFFFFFF), "#RRGGBB", or
// three decimal numbers from 0 to 255 (red, green, blue) separated by commas
// or white space. White space around the text is allowed; nothing else.
std::optional<std::uint32_t> ParseColor(std::u16string_view text);

class CImportEmployees final : public CImportBase
{
public:
    enum Column : int
    {
        LastName = 0,
        FirstName = 1,
        PersonnelNumber = 2,
        Birthday = 3,
        Street = 4,
        Zip = 5,
        Town = 6,
        Phone0 = 7,
        Phone1 = 8,
        Salutation = 9,
        Function = 10,
        Email = 11,
        Note = 12,
        ColorNameFg = 13,
        ColorNameBk = 14,
        ColorScheduleFg = 15,
        ColorScheduleBk = 16,
        BoldText = 17,
        CustomFieldName = 18,  // 18 to 25
        CustomFieldValue = 26, // 26 to 33
    };
    static constexpr int CustomFields = 8;
    static constexpr int TooLongStringId = 45021;
    static constexpr int DateInvalidStringId = 45022;
    static constexpr int ColorInvalidStringId = 45027;
    static constexpr int NumberRepeatedStringId = 45024;
    static constexpr int NumberHeldStringId = 45031;
    static constexpr int MissingNumberQuestionId = 44360;
    static constexpr int RepeatedNumberQuestionId = 44361;

    CImportEmployees(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool FinishCheck(std::vector<ImportError>& errors, bool quiet) override;
    void BeforeAddRows() override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;

private:
    // The personnel numbers the employees of the schedule hold (not empty).
    std::unordered_set<std::u16string> NumbersInSchedule() const;

    bool m_askMissingNumber = false;
    bool m_checkRepeatedNumbers = true;
    int m_nextPosition = 1;
    std::map<int, std::u16string> m_numbersByRow;
};

} // namespace qmt_import

#pragma once
// An import kind of the tests' own over the import engine: a file of
// numbers and names, the number required and made of digits. It adds no
// item to the change document; it keeps the rows it was given, so that
// the tests see what the engine hands a kind.

#include <ImportBase.h>

namespace test_import {

class CTestNamesImport final : public qmt_import::CImportBase
{
public:
    enum Column : int
    {
        Number = 1,
        Name = 2,
    };
    static constexpr int NotANumberStringId = 9950;

    CTestNamesImport(bool automatic, qmt_import::ImportServices services);

    void BuildColumns() override;
    void ValidateCell(const qmt_import::ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<qmt_import::ImportError>& errors) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;
    bool HasImportRights() override { return allowed; }
    bool PrepareImport(bool) override { return prepared; }

    bool allowed = true;
    bool prepared = true;
    bool failLookUp = false; // AddRow answers false, as a kind whose look-up fails
    std::vector<std::map<int, std::u16string>> added;
};

} // namespace test_import

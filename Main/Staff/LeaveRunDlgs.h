#pragma once
// The two group-wide leave runs as dialogs: CAnnualLeaveStatementDlg (the
// entitlements of the year after the chosen one, for all members of a
// group) and CRemainingLeaveEntitlementExpirationDlg (remaining leave cut at
// a date). Both check that the user may change every member, ask before
// they run, show their progress over a large group, and report success only
// when the service accepted the change (LeaveRuns.h).

#include "LeaveRuns.h"

#include <DayNumber.h>
#include <Dialog.h>
#include <MasterDataListDlg.h>
#include <cstdint>
#include <string>

namespace qmt_staff {

// What the two dialogs share: the group, its text, the group button and the
// run.
class CLeaveRunDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int GroupTextId = 1075;
    static constexpr int GroupButtonId = 1271;

    qmt_data::IGroup* Group() const { return m_group; }

protected:
    struct RunTexts
    {
        int selectGroupTitle;
        int notWritable;
        int description;
        int failed;
    };
    CLeaveRunDlg(int templateId, const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* group,
                 const RunTexts& texts, QWidget* parent);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // Runs the checks, the question, `collect` over the members (with a
    // progress window for a large group) and the post; answers whether the
    // run succeeded (the dialog then reports it and ends). A `collect` that
    // answers false stops the run before the post; its caller says why.
    bool
    Run(const std::function<bool()>& confirm,
        const std::function<bool(const std::vector<qmt_data::IEmployee*>&, qmt_rest::CScheduleDataChanges&,
                                 const std::function<void(std::size_t, std::size_t)>&)>& collect);
    bool Setting(const char* key, bool defaultValue) const;

    qmt_masterdata::MasterDataServices m_services;
    qmt_data::IGroup* m_group;
    std::u16string m_groupText;

private:
    void OnGroupButton();
    void UpdateGroupText();

    RunTexts m_texts;
};

class CAnnualLeaveStatementDlg : public CLeaveRunDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1491;
    static constexpr int YearId = 1033;
    static constexpr int YearSpinId = 1034;
    static constexpr int SameEntitlementsId = 1272;
    static constexpr int QuestionStringId = 8700;
    static constexpr int SuccessStringId = 8705;
    static constexpr int NotCarriedStringId = 8711;
    static constexpr const char* SameEntitlementsKey = "AnnualLeaveStatementDlgSameEntitlementsNextYear";

    // group: null for the root group. today: the local date the default year
    // is taken from.
    CAnnualLeaveStatementDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* group,
                             DayNumber today, QWidget* parent = nullptr);

    std::int32_t m_year;
    bool m_sameEntitlements;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;

private:
    std::int32_t m_openingYear;
};

class CRemainingLeaveEntitlementExpirationDlg : public CLeaveRunDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1492;
    static constexpr int DateId = 1007;
    static constexpr int DateSpinId = 1008;
    static constexpr int CalendarId = 1014;
    static constexpr int QuestionStringId = 8730;
    static constexpr int SuccessStringId = 8735;
    static constexpr const char* DateKey = "RemainingLeaveEntitlementExpirationDlgDate";

    CRemainingLeaveEntitlementExpirationDlg(const qmt_masterdata::MasterDataServices& services,
                                            qmt_data::IGroup* group, DayNumber today, QWidget* parent = nullptr);

    DayNumber m_date;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
};

// Marks the key the statement keeps in the configuration file.
void MarkLeaveRunSettingsToSave(qmt_settings::ISettings* settings);

} // namespace qmt_staff

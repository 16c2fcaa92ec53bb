#pragma once
// What the organisation dialogs' tests share: the offscreen application
// with the program's own resource library (the real dialog templates and
// texts), the toolkit's control classes, and a schedule of master data with
// settings and a recording REST client.

#include "FakeSettings.h"
#include "MasterDataTestData.h"

#include <Dialog.h>
#include <EnterAnswer.h>
#include <MasterDataListDlg.h>
#include <MessageBox.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace organisation_test {

// Creates the application once and makes VM6Res.rcc of the build the
// current resource library; false when it cannot be loaded.
bool UseProgramResources();

// The ids among `ids` that the dialog has no control for.
std::vector<int> MissingControls(const CDialog& dialog, std::initializer_list<int> ids);

// Whether the dialog has the control and it is enabled.
bool Enabled(const CDialog& dialog, int id);

// Records the message boxes shown while it lives and answers each with
// `answer` (kPressEnter: the box's default button).
struct CAnsweredBoxes
{
    std::vector<qmt_platform::MessageBoxRequest> boxes;
    int answer = qmt_platform::IDYES;
    std::vector<int> Ids() const;
    qmt_platform::CScopedMessageBoxHook hook{[this](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        return qmt_platform::AnswerAs(answer, request);
    }};
};

// The text of the first member `key` of a compact JSON document as it is
// written ("\"22:00\"" with its quotes, 38.5, true, null); empty when the
// document has no such member.
std::u16string MemberText(std::u16string_view json, std::u16string_view key);

// Saves the dialog's picture to <build>/screenshots/<name>.png, so that a
// person can look at it.
void SaveScreenshot(QWidget& dialog, const char* name);
// The same for a dialog as it is shown now, at its size.
void SaveShownDialog(QWidget& dialog, const char* name);

class COrganisationFixture : public masterdata_test::CMasterDataFixture
{
protected:
    void SetUp() override
    {
        CMasterDataFixture::SetUp();
        ASSERT_TRUE(UseProgramResources());
    }
    qmt_masterdata::MasterDataServices Services() { return {&rest, &settings, &data}; }
    // Takes a document of items into the schedule, as an answer of the
    // service would (call it under ASSERT_NO_FATAL_FAILURE).
    void ApplyItems(const char16_t* json)
    {
        qmt_data::ITransactionLog* log = data.Apply(json, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << masterdata_test::Narrow(data.GetLastErrorMessage());
        log->Release();
    }
    // The one document posted after the first postsBefore posts, checked to
    // file the kind's item as new ("c", under the create description) or as
    // an update ("u", under the update description); empty without it.
    std::u16string PostedItem(std::size_t postsBefore, const char16_t* typeKey, bool created, int createDescription,
                              int updateDescription);
    // Opens the kind's item dialog on (item or null, copy), lets `edit`
    // change its controls, presses OK, expects the dialog to end as saved and
    // answers the document it posted (PostedItem).
    template <typename ItemDlg, typename Item>
    std::u16string SaveWithDialog(Item* item, bool copy, const char16_t* typeKey, int createDescription,
                                  int updateDescription, const std::function<void(CDialog&)>& edit = {})
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            if (edit)
                edit(dialog);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        const std::size_t postsBefore = rest.posts.size();
        ItemDlg dialog(Services(), item, copy, false);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
        return PostedItem(postsBefore, typeKey, copy || item == nullptr, createDescription, updateDescription);
    }

    CFakeSettings settings;
    CAnsweredBoxes messages;
};

} // namespace organisation_test

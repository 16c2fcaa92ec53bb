#pragma once
// CExampleListDlg: the shell of the example list dialog. It shows the
// entries it is given, enables its buttons as the rules say and, on Delete,
// hands the selected entry to the caller's remove function (where a real
// dialog posts its change document) and refills the list from the caller's
// answer. It holds no rule itself.

#include "ExampleListRules.h"

#include <Dialog.h>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

namespace example_staff {

class CExampleListDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 9701;
    static constexpr int ListId = 1019;
    static constexpr int DeleteId = 1021;
    static constexpr int EditId = 1022;
    static constexpr int NewId = 1032;
    static constexpr int SortId = 1033;

    // remove: deletes the entry at the index and answers the entries after
    // the deletion, or nothing when it failed (the list then stays).
    using RemoveFunction = std::function<bool(int index, std::vector<std::u16string>& entries)>;

    CExampleListDlg(std::vector<std::u16string> entries, bool readOnly, RemoveFunction remove,
                    QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    void FillList(int selectIndex);
    void UpdateButtons();
    void OnDelete();
    int SelectedIndex() const;

    std::vector<std::u16string> m_entries;
    bool m_readOnly;
    RemoveFunction m_remove;
    QListWidget* m_list = nullptr;
};

} // namespace example_staff

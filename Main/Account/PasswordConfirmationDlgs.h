#pragma once
// The actions that cannot be undone and that the service confirms with the
// user's password: deleting the open schedule, leaving it as a collaborator,
// deleting the own account, and handing the open schedule to another owner.
// Each dialog checks its input, asks a last question (No sends nothing),
// sends its request and ends with IDOK only when the service accepted it
// (result 0); otherwise it stays open, the reason shown. 1001 to 1003 end it
// for a lost login, a missing schedule or a schedule to reopen.
//
// The password goes as typed: blanks at either end may belong to it.

#include <Dialog.h>
#include <cstdint>
#include <functional>
#include <string>

class CRequestError;
namespace qmt_rest {
class CRestAPI;
}

// The password edit (1017) with its show-password button (1429).
class CPasswordConfirmationBaseDlg : public CDialog
{
    Q_OBJECT
public:
    CPasswordConfirmationBaseDlg(int templateId, qmt_rest::CRestAPI* rest, QWidget* parent);
    ~CPasswordConfirmationBaseDlg() override;

    std::u16string m_password;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    // The three deleting dialogs: the empty-password message, the question
    // (warning icon, No the default) with its arguments, then the request.
    void ConfirmAndSend(int emptyPasswordStringId, int questionStringId, const QStringList& arguments,
                        const std::function<int()>& request);
    // The open schedule's api id and name; empty without one.
    std::u16string OpenScheduleApiId() const;
    QString OpenScheduleName() const;

    qmt_rest::CRestAPI* m_rest;
};

class CDeleteScheduleDlg : public CPasswordConfirmationBaseDlg
{
    Q_OBJECT
public:
    explicit CDeleteScheduleDlg(qmt_rest::CRestAPI* rest, QWidget* parent = nullptr);

protected:
    void OnOK() override;
};

class CDeleteScheduleCollaborationDlg : public CPasswordConfirmationBaseDlg
{
    Q_OBJECT
public:
    explicit CDeleteScheduleCollaborationDlg(qmt_rest::CRestAPI* rest, QWidget* parent = nullptr);

protected:
    void OnOK() override;
};

class CDeleteUserDlg : public CPasswordConfirmationBaseDlg
{
    Q_OBJECT
public:
    explicit CDeleteUserDlg(qmt_rest::CRestAPI* rest, QWidget* parent = nullptr);

protected:
    void OnOK() override;
};

class CTransferScheduleOwnershipDlg : public CPasswordConfirmationBaseDlg
{
    Q_OBJECT
public:
    explicit CTransferScheduleOwnershipDlg(qmt_rest::CRestAPI* rest, QWidget* parent = nullptr);

    // Whether the keep-as-collaborator option is offered, and its value: the
    // host sets both to whether the user has a collaborator record in the
    // open schedule.
    bool m_offerKeepOwner = false;
    int m_keepOwner = 0;
    std::u16string m_email;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    static bool OnTransferError(const CRequestError* error, std::uint64_t context);
};

#pragma once

#include <QString>

namespace norvel {

// Message kinds of the question dialog.
enum MsgKind { MsgWarning = 0,
               MsgError = 1,
               MsgInformation = 2,
               MsgConfirmation = 3,
               MsgCustom = 4 };

// Button sets as bit masks, in the dialog's fixed button order.
enum MsgButton {
    BtnYes = 1 << 0,
    BtnNo = 1 << 1,
    BtnOk = 1 << 2,
    BtnCancel = 1 << 3,
};
constexpr int BtnsOk = BtnOk;                                // 4
// Added to a set holding No: No is the default button instead of Yes (for questions whose Yes
// loses something the user may not have in mind).
constexpr int BtnDefaultNo = 1 << 12;
constexpr int BtnsYesNo = BtnYes | BtnNo;                    // 3
constexpr int BtnsYesCancel = BtnYes | BtnCancel;            // 9
constexpr int BtnsYesNoCancel = BtnYes | BtnNo | BtnCancel;  // 11
constexpr int BtnsOkCancel = BtnOk | BtnCancel;              // 12

// Results, numbered as the dialog returns them.
enum MsgResult { ResOk = 1,
                 ResCancel = 2,
                 ResYes = 6,
                 ResNo = 7 };

// Every question, message and beep of the logic goes through this interface, so no logic
// function opens a dialog itself. The window implements it with message boxes; tests use a
// scripted fake.
class Messenger {
public:
    virtual ~Messenger() = default;
    // The platform's plain message box with a fixed text.
    virtual void ShowPlain(const QString &text) = 0;
    // The question dialog; returns ResOk, ResCancel, ResYes or ResNo.
    virtual int MyMessageDialog(const QString &msg, int dlgType, int buttons) = 0;
    virtual void Beep() = 0;
};

// A messenger that stays silent: plain messages are dropped and questions answered with the
// cancel button of their set. Useful where no user can be asked.
class SilentMessenger : public Messenger {
public:
    void ShowPlain(const QString &) override {}
    int MyMessageDialog(const QString &, int, int buttons) override
    {
        if (buttons & BtnCancel)
            return ResCancel;
        if (buttons & BtnNo)
            return ResNo;
        return ResOk;
    }
    void Beep() override {}
};

}  // namespace norvel

#include "desktopfit.h"

#include "accessiblenames.h"
#include "langtext.h"
#include "mainwindow.h"

#include <QHash>
#include <QPointer>

namespace norvel {

namespace {

// The controls that no label beside them names.
LangRow unlabelled(const QString &objectName)
{
    static const QHash<QString, LangRow> rows = {
        {QStringLiteral("Memo_Notlar"), LangRow::Notes},
        {QStringLiteral("Memo_BigNote"), LangRow::Notes},
        {QStringLiteral("ListBox_T_Esi"), LangRow::Spouses},
        {QStringLiteral("ListBox_T_Cocuklari"), LangRow::Children},
        {QStringLiteral("VST"), LangRow::TreeTableHint},
        {QStringLiteral("VST_Print"), LangRow::PrintHint},
        {QStringLiteral("VST_Liste"), LangRow::RecordsListTitle},
        {QStringLiteral("ScrollBox_Images"), LangRow::Images},
        {QStringLiteral("ListBox_Font"), LangRow::Font},
    };
    return rows.value(objectName, LangRow(-1));
}

}  // namespace

void FitToDesktop(TForm_Main &w)
{
    AccessibleNames::install();
    QPointer<TForm_Main> window(&w);
    AccessibleNames::setFallback([window](const QString &objectName) {
        const LangRow row = unlabelled(objectName);
        return window && int(row) >= 0 ? langText(window->texts(), row) : QString();
    });
    AccessibleNames::nameAll(&w);
}

}  // namespace norvel

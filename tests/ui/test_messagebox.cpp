#include "langtexts.h"
#include "messageboxmessenger.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace norvel;

namespace {

QStringList captions(QMessageBox &box)
{
    QStringList out;
    // The box lays its buttons out by role; the order of adding is the fixed button order.
    for (QAbstractButton *b : box.buttons())
        out << b->text();
    return out;
}

// Answers the next modal box with the given action once it is open.
void answerNextBox(std::function<void(QMessageBox *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        act(box);
    });
}

}  // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void titles_data()
    {
        QTest::addColumn<Language>("lang");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("English warning") << Language::English << int(MsgWarning)
                                         << "Attention - Warning Message !";
        QTest::newRow("Turkish error") << Language::Turkish << int(MsgError)
                                       << "Dikkat - Hata Mesajıdır !";
        QTest::newRow("English confirmation") << Language::English << int(MsgConfirmation)
                                              << "Attention - Confirmation Message !";
        QTest::newRow("German error") << Language::German << int(MsgError)
                                      << "Achtung - Fehlermeldung !";
        QTest::newRow("Russian warning") << Language::Russian << int(MsgWarning)
                                         << QStringLiteral("Внимание - Предупреждение !");
        QTest::newRow("Ukrainian information") << Language::Ukrainian << int(MsgInformation)
                                               << QStringLiteral("Увага - Інформаційне повідомлення !");
    }
    void titles()
    {
        QFETCH(Language, lang);
        QFETCH(int, kind);
        QFETCH(QString, title);
        const LangTextList t = LoadLangTexts(lang);
        QCOMPARE(MessageTitle(t, kind), title);
        auto box = BuildMessageBox(t, "text", kind, BtnsOk);
        QCOMPARE(box->windowTitle(), title);
    }

    void everyLanguageHasTitlesAndCaptions_data()
    {
        QTest::addColumn<Language>("lang");
        for (const QString &name : languageNames())
            QTest::newRow(qPrintable(name)) << *languageFromName(name);
    }
    void everyLanguageHasTitlesAndCaptions()
    {
        QFETCH(Language, lang);
        const LangTextList t = LoadLangTexts(lang);
        auto box = BuildMessageBox(t, "text", MsgWarning, BtnsYesNoCancel);
        QCOMPARE(box->windowTitle(), langText(t, LangRow::Attention) + " - " + langText(t, LangRow::WarningMessage) + " !");
        QCOMPARE(box->button(QMessageBox::Yes)->text().remove(u'&'), langText(t, LangRow::Yes));
        QCOMPARE(box->button(QMessageBox::No)->text().remove(u'&'), langText(t, LangRow::No));
        QCOMPARE(box->button(QMessageBox::Cancel)->text().remove(u'&'), langText(t, LangRow::Cancel));
        // The buttons' texts and every kind of box's title (the titles follow the warning's row).
        QList<LangRow> rows{LangRow::Ok, LangRow::Cancel, LangRow::Yes, LangRow::No, LangRow::Attention};
        for (int kind = 0; kind < 4; ++kind)
            rows << LangRow(int(LangRow::WarningMessage) + kind);
        for (LangRow row : rows)
            QVERIFY2(!langText(t, row).isEmpty(), qPrintable(QString::number(int(row))));
    }

    void buttonsDefaultsAndIcons_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<QString>("escapeText");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning yes/no/cancel") << int(MsgWarning) << BtnsYesNoCancel
                                               << QStringList{"Yes", "No", "Cancel"} << "Yes"
                                               << "Cancel" << int(QMessageBox::Warning);
        QTest::newRow("error ok") << int(MsgError) << BtnsOk << QStringList{"Okey"} << "Okey"
                                  << "Okey"
                                  << int(QMessageBox::Critical);
        QTest::newRow("confirmation yes/no") << int(MsgConfirmation) << BtnsYesNo
                                             << QStringList{"Yes", "No"} << "Yes"
                                             << "No"
                                             << int(QMessageBox::Question);
        QTest::newRow("warning yes/no, No the default") << int(MsgWarning) << (BtnsYesNo | BtnDefaultNo)
                                                        << QStringList{"Yes", "No"} << "No"
                                                        << "No"
                                                        << int(QMessageBox::Warning);
        QTest::newRow("information ok/cancel") << int(MsgInformation) << BtnsOkCancel
                                               << QStringList{"Okey", "Cancel"} << "Okey"
                                               << "Cancel"
                                               << int(QMessageBox::Information);
        QTest::newRow("warning yes/cancel") << int(MsgWarning) << BtnsYesCancel
                                            << QStringList{"Yes", "Cancel"} << "Yes"
                                            << "Cancel"
                                            << int(QMessageBox::Warning);
    }
    void buttonsDefaultsAndIcons()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultText);
        QFETCH(QString, escapeText);
        QFETCH(int, icon);
        auto box = BuildMessageBox(LoadLangTexts(Language::English), "m", kind, buttons);
        QStringList got = captions(*box).replaceInStrings(QStringLiteral("&"), QString());
        got.sort();
        texts.sort();
        QCOMPARE(got, texts);
        QCOMPARE(box->defaultButton()->text().remove(u'&'), defaultText);
        QCOMPARE(box->escapeButton()->text().remove(u'&'), escapeText);
        QCOMPARE(int(box->icon()), icon);
    }

    void turkishOkButton()
    {
        auto box = BuildMessageBox(LoadLangTexts(Language::Turkish), "m", MsgError, BtnsOk);
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QString("&Tamam"));
    }

    void givenCaptionsAndTitle()
    {
        const LangTextList t = LoadLangTexts(Language::English);
        auto box = BuildMessageBox(t, "m", MsgWarning, BtnsYesNoCancel, {"A", "B"}, "Own title");
        QCOMPARE(box->windowTitle(), QString("Own title"));
        QCOMPARE(box->button(QMessageBox::Yes)->text(), QString("&A"));
        QCOMPARE(box->button(QMessageBox::No)->text(), QString("&B"));
        // the third button keeps the platform's caption (and its mnemonic, if it has one)
        QMessageBox plain;
        QCOMPARE(box->button(QMessageBox::Cancel)->text().remove(u'&'), plain.addButton(QMessageBox::Cancel)->text().remove(u'&'));
    }

    void lineBreaks()
    {
        auto box = BuildMessageBox(LoadLangTexts(Language::English), "one\r\rtwo", MsgWarning, BtnsOk);
        QCOMPARE(box->text(), QString("one\n\ntwo"));
    }

    void results_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");  // a standard button, or 0 for Escape
        QTest::addColumn<int>("result");
        QTest::newRow("yes") << BtnsYesNoCancel << int(QMessageBox::Yes) << int(ResYes);
        QTest::newRow("no") << BtnsYesNoCancel << int(QMessageBox::No) << int(ResNo);
        QTest::newRow("cancel") << BtnsYesNoCancel << int(QMessageBox::Cancel) << int(ResCancel);
        QTest::newRow("ok") << BtnsOk << int(QMessageBox::Ok) << int(ResOk);
        QTest::newRow("escape on yes/no/cancel") << BtnsYesNoCancel << 0 << int(ResCancel);
        QTest::newRow("escape on yes/no") << BtnsYesNo << 0 << int(ResNo);
    }
    void results()
    {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, result);
        const LangTextList t = LoadLangTexts(Language::English);
        MessageBoxMessenger messenger(t, nullptr);
        answerNextBox([press](QMessageBox *box) {
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        });
        QCOMPARE(messenger.MyMessageDialog("question", MsgWarning, buttons), result);
    }

    // A letter of each button answers the box, in every language; no two buttons share one.
    void letterAnswers_data() { everyLanguageHasTitlesAndCaptions_data(); }
    void letterAnswers()
    {
        QFETCH(Language, lang);
        const LangTextList t = LoadLangTexts(lang);
        MessageBoxMessenger messenger(t, nullptr);
        for (const QMessageBox::StandardButton target : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
            QString letters;
            answerNextBox([&letters, target](QMessageBox *box) {
                for (QAbstractButton *b : box->buttons()) {
                    const QString text = b->text();
                    const qsizetype amp = text.indexOf(u'&');
                    QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
                    QVERIFY2(!letters.contains(text.at(amp + 1).toUpper()), qPrintable(text));
                    letters += text.at(amp + 1).toUpper();
                }
                const QKeySequence key = box->button(target)->shortcut();
                QVERIFY(!key.isEmpty());
                // The plain letter, as the keyboard of the language types it.
                const int code = int(key[0].key());
                QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(QChar(code)).toLower());
                QApplication::sendEvent(box, &press);
            });
            const int expected = target == QMessageBox::Yes ? ResYes : target == QMessageBox::No ? ResNo : ResCancel;
            QCOMPARE(messenger.MyMessageDialog("question", MsgWarning, BtnsYesNoCancel), expected);
        }
    }

    void plainBoxShowsTextAsIs()
    {
        const LangTextList t = LoadLangTexts(Language::English);
        MessageBoxMessenger messenger(t, nullptr);
        QString seen;
        answerNextBox([&seen](QMessageBox *box) {
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        messenger.ShowPlain("Database Error\nID: 5");
        QCOMPARE(seen, QString("Database Error\nID: 5"));
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"

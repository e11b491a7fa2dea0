/*
 * Checks message boxes in two ways. Most tests call BuildMessageBox and inspect the box without
 * opening it: title, captions, default and escape buttons, icon and text. The others go through
 * MessageBoxMessenger, whose calls block until the box is closed, so answerNextBox must be called
 * first to leave an action that runs inside the box's own event loop. Expected texts are either
 * literals or rows of the same language table the box was built from.
 */
#include "langtexts.h"
#include "messageboxmessenger.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace norvel;

namespace {

// A button's caption without the marker of its letter.
QString shown(const QAbstractButton *b)
{
    // The lookups for a default, escape or standard button give null when the box has none; an
    // empty string then fails the comparison instead of crashing the test. Removing the marker
    // turns "&Yes" into "Yes".
    return b ? QString(b->text()).remove(u'&') : QString();
}

QStringList captions(QMessageBox &box)
{
    QStringList out;
    // The box lays its buttons out by role; the order of adding is the fixed button order.
    for (QAbstractButton *b : box.buttons())
        out << shown(b);
    return out;
}

// Answers the next modal box with the given action once it is open.
void answerNextBox(std::function<void(QMessageBox *)> act)
{
    // The zero timer fires only once an event loop runs, and that is the loop of the box opened by
    // the next messenger call. The action is captured by value because this function has returned
    // by then. If the active modal widget is not a message box, the cast gives null and QVERIFY
    // stops before the action.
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
        // A title is the language's word for attention, " - ", the text for the kind of message
        // and " !". These rows spell the results out, so a wrong entry in a language table is
        // noticed, which a comparison with the table itself could not do.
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
        // The title is checked twice: as MessageTitle computes it, and as it arrives on a box
        // built without a title of its own.
        QCOMPARE(MessageTitle(t, kind), title);
        auto box = BuildMessageBox(t, "text", kind, BtnsOk);
        QCOMPARE(box->windowTitle(), title);
    }

    void everyLanguageHasTitlesAndCaptions_data()
    {
        QTest::addColumn<Language>("lang");
        // The result of languageFromName is dereferenced unchecked, so each name listed by
        // languageNames() has to be one that languageFromName knows.
        for (const QString &name : languageNames())
            QTest::newRow(qPrintable(name)) << *languageFromName(name);
    }
    void everyLanguageHasTitlesAndCaptions()
    {
        QFETCH(Language, lang);
        const LangTextList t = LoadLangTexts(lang);
        auto box = BuildMessageBox(t, "text", MsgWarning, BtnsYesNoCancel);
        // Here the expected title is put together from the table's own rows, which lets one test
        // serve all languages.
        QCOMPARE(box->windowTitle(), langText(t, LangRow::Attention) + " - " + langText(t, LangRow::WarningMessage) + " !");
        QCOMPARE(shown(box->button(QMessageBox::Yes)), langText(t, LangRow::Yes));
        QCOMPARE(shown(box->button(QMessageBox::No)), langText(t, LangRow::No));
        QCOMPARE(shown(box->button(QMessageBox::Cancel)), langText(t, LangRow::Cancel));
        // The buttons' texts and every kind of box's title (the titles follow the warning's row).
        QList<LangRow> rows{LangRow::Ok, LangRow::Cancel, LangRow::Yes, LangRow::No, LangRow::Attention};
        // Relies on the title texts of the four kinds standing one after another in LangRow, in
        // the order of the kind numbers: kind 0 is WarningMessage itself and kind 3 the third row
        // after it. A row inserted between them would break this.
        for (int kind = 0; kind < 4; ++kind)
            rows << LangRow(int(LangRow::WarningMessage) + kind);
        // The comparisons above would also pass if a text were missing on both sides, so the rows
        // are checked separately for being filled in.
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
        // A box with a single button uses it for both Enter and Escape, so the same caption is
        // expected as default and as escape text. "Okey" is how the English table words it.
        QTest::newRow("error ok") << int(MsgError) << BtnsOk << QStringList{"Okey"} << "Okey"
                                  << "Okey"
                                  << int(QMessageBox::Critical);
        QTest::newRow("confirmation yes/no") << int(MsgConfirmation) << BtnsYesNo
                                             << QStringList{"Yes", "No"} << "Yes"
                                             << "No"
                                             << int(QMessageBox::Question);
        // BtnDefaultNo is a flag added to the button set: it moves the default from Yes to No but
        // adds no button, so the captions are the same as for a plain yes/no box.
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
        QStringList got = captions(*box);
        // Both lists are sorted, so the comparison is about which captions are present and not
        // about their order: Yes, No, Cancel becomes Cancel, No, Yes on both sides.
        got.sort();
        texts.sort();
        QCOMPARE(got, texts);
        QCOMPARE(shown(box->defaultButton()), defaultText);
        QCOMPARE(shown(box->escapeButton()), escapeText);
        QCOMPARE(int(box->icon()), icon);
    }

    void turkishOkButton()
    {
        auto box = BuildMessageBox(LoadLangTexts(Language::Turkish), "m", MsgError, BtnsOk);
        QCOMPARE(shown(box->button(QMessageBox::Ok)), QString("Tamam"));
    }

    void givenCaptionsAndTitle()
    {
        const LangTextList t = LoadLangTexts(Language::English);
        // Two captions for three buttons: they are handed out in the fixed order Yes, No, Cancel,
        // so "A" goes to Yes, "B" to No and nothing is left for Cancel.
        auto box = BuildMessageBox(t, "m", MsgWarning, BtnsYesNoCancel, {"A", "B"}, "Own title");
        QCOMPARE(box->windowTitle(), QString("Own title"));
        QCOMPARE(shown(box->button(QMessageBox::Yes)), QString("A"));
        QCOMPARE(shown(box->button(QMessageBox::No)), QString("B"));
        // the third button keeps the platform's caption
        QMessageBox plain;
        // The expected caption is taken from an untouched box, so the test does not depend on the
        // wording or language of the desktop it runs on.
        QCOMPARE(shown(box->button(QMessageBox::Cancel)), shown(plain.addButton(QMessageBox::Cancel)));
    }

    void lineBreaks()
    {
        // Each carriage return becomes one line feed, so the pair keeps the empty line between the
        // paragraphs and is not merged into a single break.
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
        // Escape gives the answer of the box's escape button: Cancel where there is one, otherwise
        // No. The value 0 in press cannot be mistaken for a button, as no real standard button has
        // that value.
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
        // Must come before MyMessageDialog, which does not return until the box is answered. The
        // button is found by its standard code, so the click does not depend on the caption's
        // language.
        answerNextBox([press](QMessageBox *box) {
            if (press == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(QMessageBox::StandardButton(press))->click();
        });
        QCOMPARE(messenger.MyMessageDialog("question", MsgWarning, buttons), result);
    }

    // Each button answers to a letter of its own caption, in every language's words; Enter
    // gives the default, which is No where the question says so.
    void lettersAndEnter_data()
    {
        QTest::addColumn<Language>("lang");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("English N") << Language::English << BtnsYesNoCancel << int(Qt::Key_N) << int(ResNo);
        QTest::newRow("English Y") << Language::English << BtnsYesNoCancel << int(Qt::Key_Y) << int(ResYes);
        QTest::newRow("English C") << Language::English << BtnsYesNoCancel << int(Qt::Key_C) << int(ResCancel);
        // The letters come from the Turkish captions, H for Hayır (no) and E for Evet (yes), so
        // the key follows the words shown and not the English names of the buttons.
        QTest::newRow("Turkish H") << Language::Turkish << BtnsYesNo << int(Qt::Key_H) << int(ResNo);
        QTest::newRow("Turkish E") << Language::Turkish << BtnsYesNo << int(Qt::Key_E) << int(ResYes);
        QTest::newRow("German N") << Language::German << (BtnsYesNo | BtnDefaultNo) << int(Qt::Key_N) << int(ResNo);
        QTest::newRow("Enter, Yes the default") << Language::English << BtnsYesNo << int(Qt::Key_Return) << int(ResYes);
        QTest::newRow("Enter, No the default") << Language::English << (BtnsYesNoCancel | BtnDefaultNo)
                                               << int(Qt::Key_Return) << int(ResNo);
    }
    void lettersAndEnter()
    {
        QFETCH(Language, lang);
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(int, result);
        const LangTextList t = LoadLangTexts(lang);
        // No two buttons share a letter.
        auto built = BuildMessageBox(t, "m", MsgWarning, buttons);
        QStringList letters;
        for (QAbstractButton *b : built->buttons()) {
            // Gives the shortcut for the letter marked with & in the caption, and an empty
            // sequence if no letter is marked, which is reported together with the caption.
            const QKeySequence k = QKeySequence::mnemonic(b->text());
            QVERIFY2(!k.isEmpty(), qPrintable(b->text()));
            letters << k.toString();
        }
        // With the duplicates gone, the count matches the number of buttons only if all letters
        // differ: three buttons sharing one letter between two of them would leave 2 against 3.
        letters.removeDuplicates();
        QCOMPARE(letters.size(), built->buttons().size());
        MessageBoxMessenger messenger(t, nullptr);
        // The letter is sent alone, without Alt, and to the box itself instead of a button. Return
        // takes the same way, so the rows for Enter need no code of their own.
        answerNextBox([key](QMessageBox *box) { QTest::keyClick(box, Qt::Key(key)); });
        QCOMPARE(messenger.MyMessageDialog("question", MsgWarning, buttons), result);
    }

    void plainBoxShowsTextAsIs()
    {
        const LangTextList t = LoadLangTexts(Language::English);
        MessageBoxMessenger messenger(t, nullptr);
        QString seen;
        answerNextBox([&seen](QMessageBox *box) {
            // The text is copied while the box is open, before the click that ends it. Capturing
            // seen by reference works because ShowPlain blocks until then, so the variable is
            // still in scope.
            seen = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        messenger.ShowPlain("Database Error\nID: 5");
        QCOMPARE(seen, QString("Database Error\nID: 5"));
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"

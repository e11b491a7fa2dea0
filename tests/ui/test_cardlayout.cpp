#include "aboutpage.h"
#include "cardeditor.h"
#include "detailsview.h"
#include "fakedialogs.h"
#include "fixturefile.h"
#include "langtexts.h"
#include "language.h"
#include "mainwindow.h"
#include "namefit.h"
#include "personcard.h"
#include "relativelist.h"
#include "scriptedmessenger.h"
#include "topbar.h"
#include "langtext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace norvel;

namespace {

void chooseLanguage(TForm_Main &w, Language lang)
{
    QComboBox *box = w.about()->ComboBox_Lang;
    box->setCurrentIndex(box->findText(languageName(lang)));
    emit box->activated(box->currentIndex());
}

// Writes a data file from its lines.
QString writeFile(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    return path;
}

// A mother with long names and four children, one of them with a birth place longer than its
// field and three pictures. Written by another program, so reading it ends in a load report.
QStringList longNamesFile()
{
    QStringList l{"0 HEAD", "1 SOUR OtherProgram", "1 CHAR UTF-8"};
    l << "0 @I1@ INDI"
      << "1 NAME FATMA NURHAN /KARAMAN/"
      << "1 SEX F"
      << "1 BIRT"
      << "2 DATE 1925"
      << "1 FAMS @F1@"
      << "1 NOTE Bir iki"
      << "2 CONT üç dört";
    l << "0 @I2@ INDI"
      << "1 NAME MEHMET ALİ /KARAMAN/"
      << "1 SEX M"
      << "1 BIRT"
      << "2 DATE 1921"
      << "2 PLAC " + QString(60, u'Ş') + " SONU"
      << "1 FAMS @F1@";
    for (const char *p : {"a.png", "b.png", "c.png"})
        l << "1 OBJE" << QStringLiteral("2 FILE ") + QLatin1String(p);
    const QStringList children{"ABDURRAHMAN ŞEREF", "GÜLSÜM HATİCE", "MUSTAFA KEMAL", "ZEYNEP ŞÜKRİYE"};
    for (int i = 0; i < children.size(); ++i)
        l << QStringLiteral("0 @I%1@ INDI").arg(i + 3) << "1 NAME " + children[i] + " /KARAMAN/"
          << "1 BIRT" << QStringLiteral("2 DATE %1").arg(1950 + i) << "1 FAMC @F1@";
    l << "0 @F1@ FAM"
      << "1 HUSB @I2@"
      << "1 WIFE @I1@";
    for (int i = 0; i < children.size(); ++i)
        l << QStringLiteral("1 CHIL @I%1@").arg(i + 3);
    l << "0 TRLR";
    return l;
}

QStringList rowTexts(const RelativeList *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

const QList<Language> kLanguages{Language::Turkish, Language::English, Language::German, Language::Russian,
                                 Language::Ukrainian};

}  // namespace

class TestCardLayout : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int settingsNo_ = 0;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    std::unique_ptr<TForm_Main> makeWindow()
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        return w;
    }

    // Opens file as the user does, through the file dialog; recNo is the person shown first.
    // With leaveReport the load report, and the check that follows it, are closed as the user
    // closes them.
    void open(TForm_Main &w, const QString &file, int recNo = 1, bool leaveReport = true)
    {
        // A file opens at its own remembered person (the first for a new one); recNo is
        // shown after it.
        dialogs_->dataFiles << file;
        w.about()->YeniDosya->trigger();
        if (w.tree().validPerson(recNo))
            w.document().setCurrentPerson(recNo);
        for (int i = 0; leaveReport && i < 3 && w.about()->reportVisible(); ++i)
            w.about()->SB_ErrorClose->click();
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void init()
    {
        qputenv("NORVEL_SETTINGS_FILE", path(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    // Tab and Shift+Tab walk the card: the fields, the notes, the lists, then the buttons, and
    // round again; the notes field never takes a tab, while browsing or in an edit.
    void tabWalksTheCard_data()
    {
        QTest::addColumn<bool>("inEdit");
        QTest::newRow("browsing") << false;
        QTest::newRow("editing") << true;
    }
    void tabWalksTheCard()
    {
        QFETCH(bool, inEdit);
        const QString file = writeFile(path(QStringLiteral("tab.ged")), longNamesFile());
        auto w = makeWindow();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        open(*w, file, 1);
        PersonCard *c = w->card();
        QCOMPARE(w->PageControl_Main->currentWidget(), c);
        QCOMPARE(c->ListBox_Cocuklari->count(), 4);
        const QString note = c->Memo_Notlar->toPlainText();
        if (inEdit) {
            w->Action_Duzelt->trigger();
            QVERIFY(w->Action_Tamam->isEnabled());
        }
        c->Edit_Ad->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), c->Edit_Ad);

        auto walk = [&](Qt::Key key) {
            QStringList seen;
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                QWidget *f = QApplication::focusWidget();
                if (!f || f == c->Edit_Ad)
                    break;
                seen << f->objectName();
            }
            return seen;
        };
        const QStringList forward = walk(Qt::Key_Tab);
        const QStringList own{"Edit_Soyad", "Edit_DogYer", "Edit_DogTarih", "Edit_OlTarih", "SB_Sex",
                              "Memo_Notlar", "ListBox_Kardesleri", "ListBox_Esi",
                              "ListBox_Cocuklari"};
        QCOMPARE(forward.mid(0, own.size()), own);
        const QStringList buttons = forward.mid(own.size());
        // Every further stop is an enabled button of the card; browsing reaches the buttons
        // of the relatives, an edit has them disabled and goes round after the lists.
        for (const QString &name : buttons) {
            auto *b = c->findChild<QToolButton *>(name);
            QVERIFY2(b && b->isEnabled() && b->isVisible(), qPrintable(name));
        }
        QCOMPARE(buttons.contains(QStringLiteral("SB_CocuklariEkle")), !inEdit);
        QCOMPARE(QApplication::focusWidget(), c->Edit_Ad);  // round again

        // Shift+Tab goes the same way back.
        QStringList backward = walk(Qt::Key_Backtab);
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, forward);

        // From inside the notes, with text and the cursor in it.
        c->Memo_Notlar->setFocus(Qt::OtherFocusReason);
        c->Memo_Notlar->moveCursor(QTextCursor::End);
        QTest::keyClick(c->Memo_Notlar, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c->ListBox_Kardesleri);
        c->Memo_Notlar->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c->Memo_Notlar, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), c->SB_Sex);
        QCOMPARE(c->Memo_Notlar->toPlainText(), note);
        QVERIFY(!note.contains(u'\t'));
        QCOMPARE(w->Action_Tamam->isEnabled(), inEdit);  // no edit opened by a key that moves
        if (inEdit)
            w->Action_Tamam->trigger();
        QCOMPARE(w->tree().person(1)->Notlar, note);
    }

    // The card filled while the load report is in front shows the same rows as any card: the
    // rows are fitted when the lists have their real width, and again when it changes.
    void rowsFittedAfterALoadReport()
    {
        const QString file = writeFile(path(QStringLiteral("report.ged")), longNamesFile());
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        open(*w, file, 1, false);
        QVERIFY(w->about()->reportVisible());
        for (int i = 0; i < 3 && w->about()->reportVisible(); ++i)
            w->about()->SB_ErrorClose->click();
        PersonCard *c = w->card();
        QCOMPARE(w->PageControl_Main->currentWidget(), c);
        QCOMPARE(c->ListBox_Cocuklari->count(), 4);
        const QStringList afterReport = rowTexts(c->ListBox_Cocuklari);
        const QString whole = c->ListBox_Cocuklari->item(0)->data(RelativeList::FullTextRole).toString();
        QCOMPARE(afterReport.first(), whole);  // wide enough at the window's first size
        for (int i = 0; i < afterReport.size(); ++i)
            QCOMPARE(afterReport[i], FitNameToWidth(c->ListBox_Cocuklari->item(i)->data(RelativeList::FullTextRole).toString(),
                                                    c->ListBox_Cocuklari->fontMetrics(),
                                                    c->ListBox_Cocuklari->textWidth()));

        // A normal card: another person and back.
        w->document().setCurrentPerson(2);
        w->document().setCurrentPerson(1);
        QCOMPARE(rowTexts(c->ListBox_Cocuklari), afterReport);

        // Narrow lists shorten the first word; widening brings the whole name back.
        c->ListBox_Cocuklari->setFixedWidth(c->ListBox_Cocuklari->fontMetrics().horizontalAdvance(whole) / 2);
        QTest::qWait(1);
        QCOMPARE(c->ListBox_Cocuklari->item(0)->text(),
                 FitNameToWidth(whole, c->ListBox_Cocuklari->fontMetrics(), c->ListBox_Cocuklari->textWidth()));
        QVERIFY(c->ListBox_Cocuklari->item(0)->text().startsWith(QStringLiteral("A. ")));
        c->ListBox_Cocuklari->setMinimumWidth(0);
        c->ListBox_Cocuklari->setMaximumWidth(QWIDGETSIZE_MAX);
        QTest::qWait(1);
        QCOMPARE(rowTexts(c->ListBox_Cocuklari), afterReport);
    }

    // A card shows every field from its start; a new file's empty card has no picture counter
    // of the person shown before.
    void fieldsFromTheStartAndNoStaleCounter()
    {
        for (const char *name : {"a.png", "b.png", "c.png"}) {
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            QVERIFY(img.save(path(QLatin1String(name))));
        }
        const QString file = writeFile(path(QStringLiteral("long.ged")), longNamesFile());
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        open(*w, file, 2);
        PersonCard *c = w->card();
        QVERIFY(c->Edit_DogYer->text().endsWith(QStringLiteral(" SONU")));
        QVERIFY(c->fontMetrics().horizontalAdvance(c->Edit_DogYer->text()) > c->Edit_DogYer->width());
        for (QLineEdit *e : {c->Edit_Ad, c->Edit_Soyad, c->Edit_DogYer, c->Edit_DogTarih, c->Edit_OlTarih})
            QCOMPARE(e->cursorPosition(), 0);
        QVERIFY(!c->SB_ResimNo->text().isEmpty());

        const QString empty = path(QStringLiteral("new.ged"));
        QFile::remove(empty);
        w->document().setModified(false);  // the load's repairs are not the question here
        dialogs_->dataFiles << empty;  // straight from the card of the person with pictures
        w->about()->YeniDosya->trigger();
        QCOMPARE(messenger_->questions.size(), 0);
        QCOMPARE(w->PageControl_Main->currentWidget(), c);
        QCOMPARE(c->Edit_Ad->text(), QString());
        QCOMPARE(c->SB_ResimNo->text(), QString());
    }

    // Every label and caption of the card has the width of its text, in every language, at the
    // window's first size and maximised on a wide and on a squarer screen, with numbers of a
    // million-person file; and the notes keep a readable width beside them.
    void labelsFitInEveryLanguage_data()
    {
        QTest::addColumn<Language>("lang");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("details");  // the details section open in the notes' place
        for (Language lang : kLanguages) {
            const QByteArray name = languageName(lang).toUtf8();
            QTest::newRow(name + " default") << lang << QSize() << false;
            QTest::newRow(name + " maximised 1920x1050") << lang << QSize(1920, 1050) << false;
            QTest::newRow(name + " maximised 1280x994") << lang << QSize(1280, 994) << false;
            QTest::newRow(name + " default, details") << lang << QSize() << true;
            QTest::newRow(name + " maximised 1920x1050, details") << lang << QSize(1920, 1050) << true;
        }
    }
    void labelsFitInEveryLanguage()
    {
        QFETCH(Language, lang);
        QFETCH(QSize, size);
        QFETCH(bool, details);
        const QString file = writeFile(path(QStringLiteral("labels.ged")), longNamesFile());
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        open(*w, file, 1);  // no parents (both add buttons), a spouse, four children
        chooseLanguage(*w, lang);
        w->resize(size.isValid() ? size : w->referenceSize());
        PersonCard *c = w->card();
        QCOMPARE(w->PageControl_Main->currentWidget(), c);
        const LangTextList t = LoadLangTexts(lang);
        // The widest texts these labels take.
        // (a new person being added to a million: "1000001 (New)")
        c->Lb_RecNoMain->setText(langText(t, LangRow::RecNo) + QStringLiteral("1000001 (") +
                                 langText(t, LangRow::New) + u')');
        c->Lb_RecAdet->setText(langText(t, LangRow::TotalRecords) + QStringLiteral("1000000"));
        for (const QString &age : {QStringLiteral(" : ???"), QStringLiteral(" : 149")}) {
            const QString text = langText(t, LangRow::Age) + age;
            if (c->Lb_Age->fontMetrics().horizontalAdvance(text) > c->Lb_Age->fontMetrics().horizontalAdvance(c->Lb_Age->text()))
                c->Lb_Age->setText(text);
        }
        c->Lb_Esi->setText(langText(t, LangRow::Spouses) + QStringLiteral(" - 99"));
        c->Lb_Cocuklari->setText(langText(t, LangRow::Children) + QStringLiteral(" - 99"));
        c->Lb_Kardesleri->setText(langText(t, LangRow::Siblings) + QStringLiteral(" - 99"));
        QTest::qWait(1);
        const QRect notesPlace = c->Memo_Notlar->geometry();
        if (details) {
            c->SB_Details->click();
            QTest::qWait(1);
        }
        // The details take the notes' place and the same room; nothing else moves.
        QAbstractScrollArea *notes = c->Memo_Notlar;
        if (details) {
            QVERIFY(c->Browser_Details->isVisible() && !c->Memo_Notlar->isVisible());
            QCOMPARE(c->Browser_Details->geometry(), notesPlace);
            notes = c->Browser_Details;
        }

        const QList<QLabel *> labels{c->Lb_Ad, c->Lb_Soyad, c->Lb_DogYer, c->Lb_DogTarih, c->Lb_OlTarih,
                                     c->Lb_Age, c->Lb_RecNoMain, c->Lb_RecAdet, c->Lb_AnneX, c->Lb_BabaX,
                                     c->Lb_Esi, c->Lb_Cocuklari, c->Lb_Kardesleri};
        for (QLabel *l : labels) {
            QVERIFY2(!l->text().isEmpty() && l->isVisible(), qPrintable(l->objectName()));
            const QFontMetrics fm = l->fontMetrics();
            const QRect room = l->contentsRect();
            QVERIFY2(fm.horizontalAdvance(l->text()) <= room.width() && fm.height() <= room.height(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3x%4 in %5x%6")
                                    .arg(l->objectName(), l->text())
                                    .arg(fm.horizontalAdvance(l->text()))
                                    .arg(fm.height())
                                    .arg(room.width())
                                    .arg(room.height())));
        }
        const QList<QToolButton *> buttons{c->SB_AnneEkle, c->SB_BabaEkle, c->SB_EsiEkle, c->SB_EsiSil,
                                           c->SB_CocuklariEkle};
        for (QToolButton *b : buttons) {
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            const int text = b->fontMetrics().horizontalAdvance(b->text());
            QVERIFY2(b->sizeHint().width() <= b->width() && text < b->width(),
                     qPrintable(QStringLiteral("%1 \"%2\": %3 (%4) in %5")
                                    .arg(b->objectName(), b->text())
                                    .arg(text)
                                    .arg(b->sizeHint().width())
                                    .arg(b->width())));
        }
        // Room for a line of twenty characters in the notes (or the details), whatever the
        // labels need.
        const QFontMetrics nfm = notes->fontMetrics();
        QVERIFY2(notes->viewport()->width() >= 20 * nfm.averageCharWidth(),
                 qPrintable(QString::number(notes->viewport()->width())));
        QVERIFY(nfm.horizontalAdvance(langText(t, LangRow::ShortNotes) + QStringLiteral(" :")) <
                notes->viewport()->width());
    }

    // Maximised, the top bar and the picture buttons grow with the rest of the card, and their
    // glyphs are drawn at the size they are shown.
    void topBarAndPictureButtonsScale()
    {
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        open(*w, copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("scale.ged"))));
        PersonCard *c = w->card();
        QList<QToolButton *> shown{w->SB_Duzelt, w->SB_Save, w->SB_Exit, w->SB_Options, w->SB_Tree, c->SB_ResimPrior, c->SB_ResimNext,
                                   c->SB_ResimEkle, c->SB_ResimSil, c->SB_ResimList, c->SB_Esi_Up, c->SB_Marr};
        struct Look {
            QSize size, icon;
            qreal font;
        };
        auto looks = [&] {
            QList<Look> out;
            for (QToolButton *b : shown)
                out.append({b->size(), b->iconSize(), b->font().pointSizeF()});
            return out;
        };
        const QList<Look> before = looks();
        const double labelFont = c->Lb_Ad->font().pointSizeF();
        w->resize(1920, 1050);
        QTest::qWait(1);
        const double factor = c->Lb_Ad->font().pointSizeF() / labelFont;
        QVERIFY(factor > 2);
        const QList<Look> after = looks();
        for (int i = 0; i < shown.size(); ++i) {
            QToolButton *b = shown[i];
            const char *name = qPrintable(b->objectName());
            QVERIFY2(after[i].icon.width() >= before[i].icon.width() * factor * 0.9, name);
            // (a button's frame and padding stay as the style draws them)
            QVERIFY2(after[i].size.height() >= before[i].size.height() * factor * 0.75, name);
            QVERIFY2(after[i].font >= before[i].font * factor * 0.9, name);
            // The glyph fills the icon's size instead of staying at the size it was made in.
            QCOMPARE(b->icon().actualSize(b->iconSize()), b->iconSize());
        }
    }

    // NORVEL_SHOT_DIR=<folder> saves the card in every language at the default size and at a
    // maximised size, of NORVEL_SHOT_FILE (a data file; the family fixture when not given) at
    // person NORVEL_SHOT_REC, to look at.
    void screenshots()
    {
        const QString out = qEnvironmentVariable("NORVEL_SHOT_DIR");
        if (out.isEmpty())
            QSKIP("NORVEL_SHOT_DIR not set");
        QString file = qEnvironmentVariable("NORVEL_SHOT_FILE");
        if (file.isEmpty())
            file = copyFixture(QStringLiteral("ui_family.ged"), path(QStringLiteral("shots.ged")));
        const int rec = qEnvironmentVariableIntValue("NORVEL_SHOT_REC");
        const QString tag = qEnvironmentVariable("NORVEL_SHOT_TAG", QStringLiteral("card"));
        auto w = makeWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        open(*w, file, rec > 0 ? rec : 1);
        // NORVEL_SHOT_DETAILS=1: with the details section open.
        if (qEnvironmentVariableIntValue("NORVEL_SHOT_DETAILS") == 1)
            w->card()->SB_Details->click();
        for (Language lang : kLanguages) {
            chooseLanguage(*w, lang);
            for (const QSize size : {w->referenceSize(), QSize(1920, 1040)}) {
                w->resize(size);
                QTest::qWait(50);
                w->grab().save(QDir(out).filePath(
                    QStringLiteral("%1-%2-%3.png").arg(tag, languageName(lang)).arg(size.width())));
            }
        }
    }
};

QTEST_MAIN(TestCardLayout)
#include "test_cardlayout.moc"

#include "aboutpage.h"
#include "fakedialogs.h"
#include "findpage.h"
#include "findresultmodel.h"
#include "langtexts.h"
#include "language.h"
#include "mainwindow.h"
#include "personcard.h"
#include "scriptedmessenger.h"
#include "topbar.h"
#include "typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace norvel;

namespace {

QList<int> shownPersons(const FindPage &p)
{
    const std::vector<int32_t> &v = p.model()->persons();
    return QList<int>(v.begin(), v.end());
}

int currentPerson(const FindPage &p)
{
    return p.model()->personAt(p.VST_Find->currentIndex().row());
}

void chooseLanguage(TForm_Main &w, Language lang)
{
    QComboBox *box = w.about()->ComboBox_Lang;
    box->setCurrentIndex(box->findText(languageName(lang)));
    emit box->activated(box->currentIndex());
}

// A tree of n persons of one family name, born a year apart: enough rows to scroll.
QByteArray manyPersons(int n)
{
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= n; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Ali" + QByteArray::number(i) +
             " /YILMAZ/\n1 BIRT\n2 DATE " + QByteArray::number(1700 + i) + "\n";
    return g + "0 TRLR\n";
}

}  // namespace

class TestFindPage : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int settingsNo_ = 0;
    std::unique_ptr<ScriptedMessenger> messenger_;
    std::unique_ptr<FakeDialogs> dialogs_;

    QString path(const QString &name) const { return dir_.filePath(name); }

    QString copyFixture(const QString &name)
    {
        const QString to = path(name);
        QFile::remove(to);
        QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/") + name, to);
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return to;
    }

    // A shown window with file open on its first person.
    std::unique_ptr<TForm_Main> openWindow(const QString &file)
    {
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        o.clock = [] { return QDate(2024, 6, 1); };
        o.systemLanguage = QLocale::English;
        auto w = std::make_unique<TForm_Main>(o);
        w->setBackupOption(false);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        dialogs_->dataFiles << file;
        w->about()->YeniDosya->trigger();
        if (w->about()->reportVisible())
            w->about()->SB_ErrorClose->click();
        w->document().setCurrentPerson(1);
        return w;
    }

    // Ctrl+F, as the user presses it.
    static FindPage *pressFind(TForm_Main &w)
    {
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        return w.findPage();
    }

    static bool answered(FindPage *p)
    {
        return QTest::qWaitFor([p] { return !p->searching(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QDir::setCurrent(dir_.path());
        // The picture the fixture names.
        QImage pic(8, 8, QImage::Format_RGB32);
        pic.fill(Qt::gray);
        QVERIFY(pic.save(path("ayse.jpg"), "JPG"));
    }

    void init()
    {
        qputenv("NORVEL_SETTINGS_FILE", path(QStringLiteral("settings-%1.ini").arg(++settingsNo_)).toUtf8());
        messenger_ = std::make_unique<ScriptedMessenger>();
        dialogs_ = std::make_unique<FakeDialogs>();
    }

    // The fields as the user fills them give exactly the persons the search finds for them
    // (the same table as the find command's): Turkish, German and Cyrillic names, partial and
    // qualified dates, places with commas, the checks.
    void queries_data()
    {
        QTest::addColumn<QStringList>("fields");  // "objectName=text", a check's name alone
        QTest::addColumn<QList<int>>("persons");
        auto row = [](const char *tag, QStringList fields, QList<int> persons) {
            QTest::newRow(tag) << fields << persons;
        };
        row("search line without accents", {"Edit_F_Search=ozturk"}, {1, 2, 3});
        row("given and surname", {"Edit_F_Ad=ali", "Edit_F_Soyad=ÖZT"}, {3});
        row("dotless small i", {"Edit_F_Ad=ısmaıl"}, {4});
        row("dotless capital", {"Edit_F_Ad=IŞIL", "Edit_F_Soyad=yildiz"}, {11});
        row("cyrillic part", {"Edit_F_Search=иван"}, {8, 9});
        row("umlaut folded", {"Edit_F_Soyad=muller"}, {7});
        row("sounds like", {"Edit_F_Soyad=Schmidt", "CB_F_Sounds"}, {5, 6, 8});
        row("born about and plain years", {"Edit_F_BornFrom=1878", "Edit_F_BornTo=1882"}, {1, 7, 8});
        row("born from, open end", {"Edit_F_BornFrom=1895"}, {3, 4, 9, 11});
        row("death before", {"Edit_F_DiedTo=1915"}, {5});
        row("place with comma", {"Edit_F_Place=konya, türkiye"}, {1, 3});
        row("sharp s", {"Edit_F_Place=strassburg"}, {7});
        row("sex female", {"ComboBox_F_Sex=2"}, {2, 6, 9, 11});
        row("sex unknown", {"ComboBox_F_Sex=3"}, {10});
        row("no parents, no spouse", {"CB_F_NoParents", "CB_F_NoSpouse"}, {4, 8, 9, 10, 11});
        row("has pictures", {"CB_F_Pictures"}, {2});
        row("has notes", {"CB_F_Notes"}, {3});
        row("has kept lines", {"CB_F_Kept"}, {4, 7, 9});
        row("text in a kept event", {"Edit_F_Text=schmied"}, {7});
        row("the mehmet born about 1880 in konya",
            {"Edit_F_Search=mehmet", "Edit_F_BornFrom=1875", "Edit_F_BornTo=1885", "Edit_F_Place=konya"}, {1});
        row("nothing", {"Edit_F_Search=xyz"}, {});
    }
    void queries()
    {
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, persons);
        auto w = openWindow(copyFixture("find_people.ged"));
        chooseLanguage(*w, Language::Turkish);
        FindPage *p = pressFind(*w);
        QCOMPARE(w->PageControl_Main->currentWidget(), p);
        QCOMPARE(QApplication::focusWidget(), p->Edit_F_Search);
        for (const QString &f : fields) {
            const QString name = f.section(u'=', 0, 0);
            const QString value = f.section(u'=', 1);
            if (auto *e = p->findChild<QLineEdit *>(name)) {
                e->setFocus();
                typeText(e, value);
            } else if (auto *b = p->findChild<QCheckBox *>(name)) {
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            } else if (auto *c = p->findChild<QComboBox *>(name)) {
                c->setCurrentIndex(value.toInt());
            } else {
                QFAIL(qPrintable("no field " + name));
            }
        }
        QVERIFY(answered(p));
        QCOMPARE(shownPersons(*p), persons);
        const LangTextList tr = LoadLangTexts(Language::Turkish);
        QCOMPARE(p->Lb_F_Count->text(), langText(tr, LangRow::FindCount).arg(persons.size()));
        // Clear empties every field and the list, and asks for something to search.
        p->BitBtn_F_Clear->click();
        QVERIFY(answered(p));
        QVERIFY(p->query().isEmpty());
        QCOMPARE(p->model()->rowCount(), 0);
        QVERIFY(p->Lb_F_Count->text().isEmpty());
        QCOMPARE(p->Edit_F_Search->placeholderText(), langText(tr, LangRow::FindPrompt));
    }

    // The user types a name, sorts by a column, goes down the list with the keyboard and opens a
    // card with Enter; the back key shows the list as it was. A double click opens another; an
    // edit on that card is in the list when the user comes back.
    void openAndComeBack()
    {
        auto w = openWindow(copyFixture("find_people.ged"));
        FindPage *p = pressFind(*w);
        QVERIFY(p->isVisible());
        // The top bar's button names its key.
        QVERIFY2(w->topBar()->SB_Find->toolTip().endsWith(
                     " <" + QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText) + ">"),
                 qPrintable(w->topBar()->SB_Find->toolTip()));
        typeText(p->Edit_F_Search, QStringLiteral("Öz"));
        QVERIFY(answered(p));
        QCOMPARE(shownPersons(*p), (QList<int>{1, 2, 3}));
        // Given names, descending: Mehmet (1), Mehmed Ali (3), Ayşe (2).
        QHeaderView *header = p->VST_Find->header();
        const int given = int(FindColumn::Given);
        const QPoint at(header->sectionViewportPosition(given) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(answered(p));
        QCOMPARE(shownPersons(*p), (QList<int>{2, 3, 1}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(answered(p));
        QCOMPARE(shownPersons(*p), (QList<int>{1, 3, 2}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(p->model()->index(1, int(FindColumn::Father)).data().toString().toCaseFolded(), QStringLiteral("mehmet öztürk"));

        // Enter in the search line moves to the list; down one row, Enter opens the card.
        p->Edit_F_Search->setFocus();
        QTest::keyClick(p->Edit_F_Search, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), p->VST_Find);
        QTest::keyClick(p->VST_Find, Qt::Key_Down);
        QCOMPARE(currentPerson(*p), 3);
        QTest::keyClick(p->VST_Find, Qt::Key_Return);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->document().currentPerson(), 3);
        // While an edit runs Ctrl+F stays off.
        w->Action_Duzelt->trigger();
        QVERIFY(!w->topBar()->Action_Find->isEnabled());
        QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        w->Action_Iptal->trigger();

        // Escape on the card: the list as it was.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->PageControl_Main->currentWidget(), p);
        QCOMPARE(p->Edit_F_Search->text(), QStringLiteral("Öz"));
        QCOMPARE(header->sortIndicatorSection(), given);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(shownPersons(*p), (QList<int>{1, 3, 2}));
        QCOMPARE(currentPerson(*p), 3);
        QCOMPARE(QApplication::focusWidget(), p->VST_Find);

        // A double click opens Ayşe's card; her given name changed there is in the list.
        const QRect r = p->VST_Find->visualRect(p->model()->index(2, int(FindColumn::Surname)));
        QTest::mouseClick(p->VST_Find->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(p->VST_Find->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QCOMPARE(w->document().currentPerson(), 2);
        PersonCard *c = w->card();
        w->Action_Duzelt->trigger();
        c->Edit_Ad->selectAll();
        typeText(c->Edit_Ad, QStringLiteral("ZEYNEP"));
        w->Action_Tamam->trigger();
        QCOMPARE(w->tree().person(2)->Ad, QStringLiteral("ZEYNEP"));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->PageControl_Main->currentWidget(), p);
        QVERIFY(answered(p));
        QCOMPARE(shownPersons(*p), (QList<int>{2, 1, 3}));  // Zeynep, Mehmet, Mehmed Ali
        QCOMPARE(currentPerson(*p), 2);
        QCOMPARE(p->model()->index(0, given).data().toString().toCaseFolded(), QStringLiteral("zeynep"));

        // After another page, Escape on the card stays on the card.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
    }

    // Ctrl+F shows the page from every page, the search line ready for a new text; without an
    // open file it does nothing.
    void ctrlFFromEveryPage()
    {
        auto w = openWindow(copyFixture("find_people.ged"));
        FindPage *p = w->findPage();
        typeText(pressFind(*w)->Edit_F_Search, QStringLiteral("ali"));
        const QList<std::function<void()>> pages{
            [&] { w->PageControl_Main->setCurrentWidget(w->TabSheet_About); },
            [&] { w->PageControl_Main->setCurrentWidget(w->TabSheet_Main); },
            [&] { w->Action_Tree->trigger(); },
            [&] { w->Action_TView->trigger(); },
            [&] { w->Action_Yaz->trigger(); },
            [&] { w->card()->SB_ResimList->click(); },
        };
        for (const auto &show : pages) {
            show();
            QVERIFY(w->PageControl_Main->currentWidget() != p);
            pressFind(*w);
            QCOMPARE(w->PageControl_Main->currentWidget(), p);
            QCOMPARE(QApplication::focusWidget(), p->Edit_F_Search);
            QCOMPARE(p->Edit_F_Search->selectedText(), QStringLiteral("ali"));
        }
        MainOptions o;
        o.messenger = messenger_.get();
        o.dialogs = dialogs_.get();
        auto empty = std::make_unique<TForm_Main>(o);
        QVERIFY(!empty->topBar()->Action_Find->isEnabled());
    }

    // The scroll position and the selection of a long list come back with the back key.
    void longListKeepsItsPlace()
    {
        QFile f(path("many.ged"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(manyPersons(400));
        f.close();
        auto w = openWindow(f.fileName());
        FindPage *p = pressFind(*w);
        typeText(p->Edit_F_Search, QStringLiteral("yılmaz"));
        QVERIFY(answered(p));
        QCOMPARE(p->model()->rowCount(), 400);
        QTreeView *v = p->VST_Find;
        v->setFocus();
        v->setCurrentIndex(p->model()->index(250, 0));
        v->scrollTo(v->currentIndex(), QAbstractItemView::PositionAtCenter);
        const int scroll = v->verticalScrollBar()->value();
        QVERIFY(scroll > 0);
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(w->document().currentPerson(), 251);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->PageControl_Main->currentWidget(), p);
        QCOMPARE(v->verticalScrollBar()->value(), scroll);
        QCOMPARE(currentPerson(*p), 251);
        // Escape on the page itself goes to the card, as on every page.
        QTest::keyClick(v, Qt::Key_Escape);
        QCOMPARE(w->PageControl_Main->currentWidget(), w->TabSheet_Main);
    }

    // The page's texts follow the language; the column titles are the language's.
    void relabels()
    {
        auto w = openWindow(copyFixture("find_people.ged"));
        FindPage *p = pressFind(*w);
        for (Language lang : {Language::German, Language::Russian, Language::English}) {
            chooseLanguage(*w, lang);
            const LangTextList t = LoadLangTexts(lang);
            QCOMPARE(p->Lb_F_Ad->text(), langText(t, LangRow::FindGiven));
            QCOMPARE(p->CB_F_Kept->text(), langText(t, LangRow::FindHasKeptLines));
            QCOMPARE(p->model()->headerData(int(FindColumn::Mother), Qt::Horizontal, Qt::DisplayRole).toString(),
                     langText(t, LangRow::FindColumns).split(u'\r').at(int(FindColumn::Mother)));
            QCOMPARE(p->ComboBox_F_Sex->itemText(1), langText(t, LangRow::FindSexChoices).split(u'\r').at(1));
            QCOMPARE(p->Edit_F_Search->placeholderText(), langText(t, LangRow::FindPrompt));
        }
    }

    // NORVEL_SHOT_DIR=<folder> saves the page in English and in Turkish at the window's smallest
    // size and maximised, to look at.
    void screenshots()
    {
        const QString out = qEnvironmentVariable("NORVEL_SHOT_DIR");
        if (out.isEmpty())
            QSKIP("NORVEL_SHOT_DIR not set");
        auto w = openWindow(copyFixture("find_people.ged"));
        FindPage *p = pressFind(*w);
        // The empty page, with the longest texts of the top line.
        chooseLanguage(*w, Language::Russian);
        QVERIFY(answered(p));
        w->grab().save(QDir(out).filePath(QStringLiteral("find-empty-Russian.png")));
        typeText(p->Edit_F_Search, QStringLiteral("m"));
        typeText(p->Edit_F_BornFrom, QStringLiteral("1850"));
        for (Language lang : {Language::English, Language::Turkish, Language::German}) {
            chooseLanguage(*w, lang);
            QVERIFY(answered(p));
            for (const QSize size : {w->referenceSize(), QSize(1920, 1040)}) {
                w->resize(size);
                QTest::qWait(50);
                w->grab().save(QDir(out).filePath(QStringLiteral("find-%1-%2.png").arg(languageName(lang)).arg(size.width())));
            }
        }
    }
};

QTEST_MAIN(TestFindPage)
#include "test_findpage.moc"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real program on a virtual display with a sample file; the program saves the
// About page, the load report, the card and the card on a full screen, and quits. The
// pictures stay in the build folder for a look.
class TestSmoke : public QObject {
    Q_OBJECT

private slots:
    // --help and --version answer on the terminal and need no display: with the window system
    // forced to X11 and no display named, creating any window would end the program.
    void commandLineWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: norvel [options] [file [person]]" << "";
        QTest::newRow("short help") << QStringList{"-h"} << 0 << "--version" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "norvel " NORVEL_VERSION "\n" << "";
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << "" << "Unknown option 'frobnicate'";
        QTest::newRow("three arguments") << QStringList{"a.ged", "3", "x"} << 2 << "" << "person number";
    }
    void commandLineWithoutWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "xcb");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NORVEL_APP), args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    }

    void startsAndShowsTheCard()
    {
        const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed");
        QTemporaryDir home;
        const QString shots = QStringLiteral(NORVEL_SHOTS);
        QDir(shots).removeRecursively();
        QVERIFY(QDir().mkpath(shots));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("NORVEL_SCREENSHOTS", shots);
        env.insert("NORVEL_SETTINGS_FILE", home.filePath("settings.ini"));
        env.insert("HOME", home.path());
        p.setProcessEnvironment(env);
        p.start(xvfb, {"-a", "-s", "-screen 0 1280x1024x24", QStringLiteral(NORVEL_APP),
                       QStringLiteral(NORVEL_SAMPLES "/g4j_willis.ged"), "3"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);

        for (const char *name : {"about.png", "card.png", "card-maximised.png"}) {
            const QImage img(shots + "/" + QLatin1String(name));
            QVERIFY2(!img.isNull(), name);
            QVERIFY(img.width() >= 644 && img.height() >= 442);
            // Something was drawn: more than a handful of colours.
            QSet<QRgb> colours;
            for (int y = 0; y < img.height(); y += 7)
                for (int x = 0; x < img.width(); x += 7)
                    colours.insert(img.pixel(x, y));
            QVERIFY2(colours.size() > 20, name);
        }
        QVERIFY(QImage(shots + "/card-maximised.png").width() > 1000);
        // The program wrote its settings at close.
        QVERIFY(QFileInfo::exists(home.filePath("settings.ini")));
    }
};

QTEST_GUILESS_MAIN(TestSmoke)
#include "test_smoke.moc"

#include "mainwindow.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QScreen>
#include <QTimer>

#include <csignal>

#include "aboutpage.h"
#include "programline.h"

#include <cstdio>

namespace {

// NORVEL_SCREENSHOTS=<folder>: after start-up the program saves the About page, continues to
// the card, saves it, saves it maximised and quits. The smoke test uses it under a virtual
// display.
void scheduleScreenshots(norvel::TForm_Main &w, const QString &folder)
{
    QTimer::singleShot(800, &w, [&w, folder] {
        w.grab().save(folder + QStringLiteral("/about.png"));
        w.about()->BitBtn_Devam->click();
        // The load report, then the check that follows it, each left with its close button.
        QTimer::singleShot(800, &w, [&w, folder] {
            w.grab().save(folder + QStringLiteral("/report.png"));
            if (w.about()->reportVisible())
                w.about()->SB_ErrorClose->click();
        });
        QTimer::singleShot(1400, &w, [&w, folder] {
            w.grab().save(folder + QStringLiteral("/check.png"));
            if (w.about()->reportVisible())
                w.about()->SB_ErrorClose->click();
        });
        QTimer::singleShot(2000, &w, [&w, folder] {
            w.grab().save(folder + QStringLiteral("/card.png"));
            w.showMaximized();
            // Without a window manager nothing maximises: take the whole screen instead.
            if (w.screen() && w.width() < w.screen()->availableGeometry().width() * 3 / 4) {
                w.showNormal();
                w.setGeometry(w.screen()->availableGeometry());
            }
            QTimer::singleShot(1200, &w, [&w, folder] {
                w.grab().save(folder + QStringLiteral("/card-maximised.png"));
                w.SB_About->click();
                w.grab().save(folder + QStringLiteral("/about-maximised.png"));
                w.document().setModified(false);
                QApplication::quit();
            });
        });
    });
}

}  // namespace

int main(int argc, char *argv[])
{
    // A save beyond the file-size limit must fail with its reason, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // --help and --version answer before any window or display is needed.
    norvel::ProgramLine line;
    {
        QStringList raw;
        for (int i = 0; i < argc; ++i)
            raw << QString::fromLocal8Bit(argv[i]);
        line = norvel::ParseProgramLine(raw, QStringLiteral(NORVEL_VERSION));
        if (line.action == norvel::ProgramLine::Action::Help ||
            line.action == norvel::ProgramLine::Action::Version) {
            std::fputs(line.text.toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (line.action == norvel::ProgramLine::Action::Error) {
            std::fputs(line.text.toLocal8Bit().constData(), stderr);
            return 2;
        }
    }
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QLatin1String(norvel::kAppId));
    QApplication::setOrganizationName(QStringLiteral("QDV"));
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Norvel"));

    norvel::MainOptions options;
    options.arguments = line.positional;
    norvel::TForm_Main window(std::move(options));
    // Start centred on the screen.
    if (QScreen *s = window.screen())
        window.move(s->availableGeometry().center() - window.rect().center());
    window.show();
    const QString shots = qEnvironmentVariable("NORVEL_SCREENSHOTS");
    if (!shots.isEmpty())
        scheduleScreenshots(window, shots);
    return app.exec();
}

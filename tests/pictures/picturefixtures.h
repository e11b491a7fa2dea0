#pragma once

#include "familytree.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace norvel {

// A temporary folder tree: root/Aile holds the data file aile.ged, root/Foto and
// root/Aile/Resimler hold pictures. Everyone may enter it, so a test may run a block as an
// unprivileged user.
struct PictureFolders {
    QTemporaryDir root;
    QString aile, foto, gedFile;

    PictureFolders()
    {
        QDir(root.path()).mkpath(QStringLiteral("Aile/Resimler"));
        QDir(root.path()).mkpath(QStringLiteral("Foto"));
        aile = root.filePath(QStringLiteral("Aile"));
        foto = root.filePath(QStringLiteral("Foto"));
        gedFile = aile + QStringLiteral("/aile.ged");
        for (const QString &d : {root.path(), aile, foto, aile + QStringLiteral("/Resimler")})
            ::chmod(QFile::encodeName(d).constData(), 0755);
    }
    QString path(const QString &rel) const { return root.filePath(rel); }
    // A picture of one colour; BMP files of one size are of one length whatever the colour.
    QString picture(const QString &rel, QSize size, QColor color = Qt::red,
                    const QDateTime &time = QDateTime()) const
    {
        const QString p = path(rel);
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        img.save(p);
        if (time.isValid()) {
            QFile f(p);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(time, QFileDevice::FileModificationTime);
        }
        return p;
    }
    QString bytes(const QString &rel, const QByteArray &content) const
    {
        QFile f(path(rel));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path(rel);
    }
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A tree of persons named by names, each with its picture list.
inline FamilyTree TreeWithPictures(const QString &gedFile,
                                   const QList<QPair<QString, QStringList>> &persons)
{
    FamilyTree t;
    t.GedFile = gedFile;
    for (const auto &[name, obje] : persons) {
        TTreeData p;
        p.ID = t.personCount() + 1;
        p.Ad = name;
        p.Obje = obje;
        t.IndiList.push_back(p);
    }
    return t;
}

}  // namespace norvel

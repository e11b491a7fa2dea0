#pragma once

#include <QFile>
#include <QString>

// A copy of the test data file name at path to, writable by its owner; any file there before
// is replaced. Returns to.
inline QString copyFixture(const QString &name, const QString &to)
{
    QFile::remove(to);
    QFile::copy(QStringLiteral(NORVEL_TEST_DATA "/") + name, to);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    return to;
}

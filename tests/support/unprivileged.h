#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// Runs a block without the right to write where the file's permissions say no. A read-only
// file or folder does not stop root, so as root the block runs with the effective user
// "nobody"; otherwise the permissions alone do it.
class Unprivileged {
public:
    Unprivileged() : root_(::geteuid() == 0)
    {
        if (root_ && ::seteuid(65534) != 0)
            root_ = false;
    }
    ~Unprivileged()
    {
        if (root_)
            (void)::seteuid(0);
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

private:
    bool root_;
};

// Makes path readable (and folders traversable) by everybody but writable by nobody else.
inline void makeReadOnly(const QString &path, bool folder)
{
    ::chmod(QFile::encodeName(path).constData(), folder ? 0555 : 0444);
}
inline void makeOpen(const QString &path, bool folder)
{
    ::chmod(QFile::encodeName(path).constData(), folder ? 0755 : 0644);
}

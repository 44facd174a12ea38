#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A small tmpfs mounted over a temporary folder: a real disk that runs out of space (or, mounted
// read-only, refuses every write). Mounting needs root; when it is not allowed, isMounted() is false
// and reason() says why, for the test to skip with.
class FullDisk
{
public:
    enum Mode { Writable, ReadOnly };

    explicit FullDisk(Mode mode = Writable, const char *size = "size=64k")
    {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray path = QFile::encodeName(m_dir.path());
        if (::mount("tmpfs", path.constData(), "tmpfs", mode == ReadOnly ? MS_RDONLY : 0, size) != 0) {
            m_reason
                = QStringLiteral("cannot mount a tmpfs (%1); run as root").arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }

    ~FullDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &reason() const { return m_reason; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the disk with a hidden filler file, then frees `bytesLeft` of it again.
    void fill(qint64 bytesLeft = 0)
    {
        QFile filler(filePath(QStringLiteral(".enchimento")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        filler.resize(qMax<qint64>(0, filler.size() - bytesLeft));
    }

    // The names in the folder besides the filler: what a failed write left behind.
    QStringList entries() const
    {
        QStringList names = QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".enchimento"));
        return names;
    }

private:
    QTemporaryDir m_dir;
    QString m_reason;
    bool m_mounted = false;
};

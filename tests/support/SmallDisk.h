#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small filesystem (tmpfs) mounted on a scratch folder while it lives, for writers that must notice
// a full disk. Mounting needs the right to (root); mounted() tells the test whether to skip.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &size = QStringLiteral("256k"))
    {
        m_mounted = m_dir.isValid()
            && QProcess::execute(QStringLiteral("mount"),
                   { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                       QStringLiteral("size=") + size + QStringLiteral(",mode=0700"), QStringLiteral("tmpfs"),
                       m_dir.path() })
                == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_dir.path() });
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the disk with a file of its own until no byte more fits, then frees `leaveFree` bytes of it,
    // so that a writer can start and then runs out of space.
    void fill(qint64 leaveFree)
    {
        QFile filler(filePath(QStringLiteral("enchimento")));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        filler.resize(filler.size() > leaveFree ? filler.size() - leaveFree : 0);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

#include "UpdateCommand.h"

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "platform/AppError.h"
#include "update/Atualizador.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

// Wall and processor time of the phases of an import, each printed when the next one starts.
class PhaseClock
{
public:
    PhaseClock() { m_clock.start(); }

    void mark(const char *label)
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = cpuSeconds();
        std::printf("%-24s %8.3f s  (cpu %6.3f s)\n", label, double(now - m_last) / 1e9, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }

    double seconds() const { return double(m_clock.nsecsElapsed()) / 1e9; }
    double cpuSince() const { return cpuSeconds() - m_cpuAtStart; }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_cpuAtStart = cpuSeconds();
    double m_lastCpu = m_cpuAtStart;
};

// Peak resident memory of this process so far, in megabytes.
double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The floor: the sqlite3 shell's .import of the same file into a fresh table of three columns, one row
// per line (the shell fills the two missing columns of each row with NULL), in seconds; negative when
// the shell is not installed.
double shellImportSeconds(const QString &filePath)
{
    QTemporaryDir dir;
    QProcess shell;
    shell.setStandardErrorFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    shell.start(QStringLiteral("sqlite3"), { dir.filePath(QStringLiteral("piso.db")) });
    if (!shell.waitForStarted())
        return -1;
    shell.write(QStringLiteral("CREATE TABLE t(linha, tipo, texto);\n.separator \"|\" \"\\n\"\n.import '%1' t\n")
                    .arg(QString(filePath).replace(u'\'', QStringLiteral("''")))
                    .toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

// Tells the phases of the import apart by the steps it reports: the check of the file ends when the
// first routine starts, the routines when the file is read, the load when the indexes are built.
class PhaseMarks : public WorkProgress
{
public:
    explicit PhaseMarks(PhaseClock &clock)
        : m_clock(clock)
    {
    }
    void status(const QString &) override { }
    void progress(int part, int done, int total) override
    {
        const auto step = UpdateStep(part);
        if (step == UpdateStep::Cidades && done == 0)
            m_clock.mark("exame do arquivo");
        else if (step == UpdateStep::Leitura && done == 0)
            m_clock.mark("rotinas (tabelas novas)");
        else if (step == UpdateStep::Indices && done == 0)
            m_clock.mark("leitura e gravacao");
        else if (step == UpdateStep::Indices && done == total)
            m_clock.mark("indices");
    }

private:
    PhaseClock &m_clock;
};

int updateCommand(const QString &databasePath, const QString &filePath)
{
    // The floor is measured before and after, as the machine's load may change during the update.
    const double floorBefore = shellImportSeconds(filePath);
    TDados dados(databasePath);
    PhaseClock clock;
    PhaseMarks marks(clock);
    Atualizador atualizador(dados, &marks);
    // No one answers the questions about a doubtful file: it is refused, as a "Não" on the screen.
    try {
        atualizador.importFile(filePath);
    } catch (const AppError &error) {
        std::printf("recusado em %.3f s (cpu %.3f s), memoria maxima %.0f MB: %s\n", clock.seconds(), clock.cpuSince(),
            peakMegabytes(), qPrintable(QString(error.message()).replace(u'\r', u' ')));
        return 1;
    }
    clock.mark("troca e commit");
    const double total = clock.seconds();
    std::printf("%-24s %8.3f s  (cpu %6.3f s)\n", "total", total, clock.cpuSince());
    std::printf("memoria maxima %.0f MB\n", peakMegabytes());
    const double floorAfter = shellImportSeconds(filePath);
    if (floorBefore < 0)
        std::printf("piso: o programa sqlite3 nao esta instalado\n");
    else
        std::printf("piso: .import do sqlite3 numa tabela de 3 colunas %.3f s antes, %.3f s depois; razao %.2fx\n",
            floorBefore, floorAfter, total / ((floorBefore + floorAfter) / 2));
    for (const QString &aviso : atualizador.notices())
        std::printf("aviso: %s\n", qPrintable(aviso));
    return 0;
}

int undoCommand(const QString &databasePath)
{
    TDados dados(databasePath);
    Atualizador atualizador(dados);
    if (!atualizador.canUndo()) {
        std::printf("nao ha atualizacao para desfazer\n");
        return 1;
    }
    const Times times = timed([&] { atualizador.undoLastUpdate(); });
    std::printf("%-24s %8.3f s  (cpu %6.3f s)\n", "desfazer", times.wall, times.cpu);
    return 0;
}

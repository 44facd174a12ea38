#include "UpdateCommand.h"

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "update/Atualizador.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

// Runs the routines of an Atualizador in the order the screen runs them, timing each one.
class TimedRoutines : public UpdateRoutines
{
public:
    TimedRoutines(Atualizador &atualizador, QElapsedTimer &clock)
        : m_atualizador(atualizador)
        , m_clock(clock)
    {
    }

    void AtualizaCidades() override { timed("AtualizaCidades", &Atualizador::AtualizaCidades); }
    void AtualizaClientes() override { timed("AtualizaClientes", &Atualizador::AtualizaClientes); }
    void AtualizaProdutos() override { timed("AtualizaProdutos", &Atualizador::AtualizaProdutos); }
    void AtualizaFinanceiro() override { timed("AtualizaFinanceiro", &Atualizador::AtualizaFinanceiro); }
    void AtualizaHistorico() override { timed("AtualizaHistorico", &Atualizador::AtualizaHistorico); }
    void AtualizaHistoricoItens() override { timed("AtualizaHistoricoItens", &Atualizador::AtualizaHistoricoItens); }
    void AtualizaFormas() override { timed("AtualizaFormas", &Atualizador::AtualizaFormas); }
    void AtualizaTipos() override { timed("AtualizaTipos", &Atualizador::AtualizaTipos); }
    void AtualizaTabelas() override { timed("AtualizaTabelas", &Atualizador::AtualizaTabelas); }
    void AtualizaParametros() override { timed("AtualizaParametros", &Atualizador::AtualizaParametros); }

    // Wall and processor time since the previous mark, printed under `label`.
    void mark(const char *label)
    {
        const qint64 now = m_clock.nsecsElapsed();
        const double cpu = cpuSeconds();
        std::printf("%-24s %8.3f s  (cpu %6.3f s)\n", label, double(now - m_last) / 1e9, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }

private:
    void timed(const char *label, void (Atualizador::*routine)())
    {
        if (!m_started) {
            mark("exame do arquivo");
            m_started = true;
        }
        (m_atualizador.*routine)();
        mark(label);
    }

    Atualizador &m_atualizador;
    QElapsedTimer &m_clock;
    qint64 m_last = 0;
    double m_lastCpu = cpuSeconds();
    bool m_started = false;
};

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

// Marks the end of the load and of the index rebuild in the timed routines' figures.
class PhaseMarks : public WorkProgress
{
public:
    explicit PhaseMarks(TimedRoutines *&routines)
        : m_routines(routines)
    {
    }
    void status(const QString &) override { }
    void progress(int part, int done, int total) override
    {
        if (UpdateStep(part) == UpdateStep::Indices && done == 0)
            m_routines->mark("leitura e gravacao");
        if (UpdateStep(part) == UpdateStep::Indices && done == total)
            m_routines->mark("indices");
    }

private:
    TimedRoutines *&m_routines;
};

int updateCommand(const QString &databasePath, const QString &filePath)
{
    // The floor is measured before and after, as the machine's load may change during the update.
    const double floorBefore = shellImportSeconds(filePath);
    TDados dados(databasePath);
    QElapsedTimer clock;
    TimedRoutines *routines = nullptr;
    PhaseMarks marks(routines);
    Atualizador atualizador(dados, &marks);
    TimedRoutines timed(atualizador, clock);
    routines = &timed;
    const double cpuAtStart = cpuSeconds();
    clock.start();
    atualizador.importFile(filePath, timed);
    timed.mark("gravacao (commit)");
    const double total = double(clock.nsecsElapsed()) / 1e9;
    std::printf("%-24s %8.3f s  (cpu %6.3f s)\n", "total", total, cpuSeconds() - cpuAtStart);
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

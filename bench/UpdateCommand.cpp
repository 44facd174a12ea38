#include "UpdateCommand.h"

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "update/Atualizador.h"

#include <QElapsedTimer>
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
            mark("staging");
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

} // namespace

int updateCommand(const QString &databasePath, const QString &filePath)
{
    TDados dados(databasePath);
    QElapsedTimer clock;
    TimedRoutines *routines = nullptr;
    bool indexesDone = false;
    UpdateListener listener;
    listener.progress = [&](UpdateStep step, int done, int total) {
        if (step == UpdateStep::Indices && done == total && !indexesDone) {
            indexesDone = true;
            routines->mark("indices");
        }
    };
    Atualizador atualizador(dados, listener);
    TimedRoutines timed(atualizador, clock);
    routines = &timed;
    const double cpuAtStart = cpuSeconds();
    clock.start();
    atualizador.importa(filePath, timed);
    timed.mark("gravacao (commit)");
    std::printf(
        "%-24s %8.3f s  (cpu %6.3f s)\n", "total", double(clock.nsecsElapsed()) / 1e9, cpuSeconds() - cpuAtStart);
    for (const QString &aviso : atualizador.avisos())
        std::printf("aviso: %s\n", qPrintable(aviso));
    return 0;
}

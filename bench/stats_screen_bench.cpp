// The statistics screen on a real database: "&Gerar" pressed on TFABC until the result window is
// shown, beside the same ranking run without the screen (what `tarumo-bench rank` measures) in the
// same process; the longest time the window went without handling its events while the ranking ran
// (the gauge repaints and "&Cancelar" is seen only then), and how long a press on "&Cancelar" takes
// to stop the ranking at different points. Prints the figures; asserts nothing. Runs on the display
// the environment gives (Xvfb, or QT_QPA_PLATFORM=offscreen).
// Usage: tarumo-stats-bench DB cliente|produto INICIO FIM [RODADAS]

#include "CpuTime.h"
#include "data/DadosTabelas.h"
#include "gui/TarumoApplication.h"
#include "platform/AppError.h"
#include "statistics/Ranking.h"
#include "statistics/TelaEstatisticas.h"
#include "statistics/TelaResultado.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{

// The longest wait between two turns of the event loop while it is watched.
class EventGaps : public QObject
{
public:
    EventGaps()
    {
        m_ticks.setInterval(1);
        connect(&m_ticks, &QTimer::timeout, this, [this] {
            const double now = double(m_clock.nsecsElapsed()) / 1e6;
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_ticks.start();
    }
    double stop()
    {
        m_ticks.stop();
        return m_longest;
    }

private:
    QTimer m_ticks;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longest = 0;
};

// Closes the result window, or any other window shown over the screen, as soon as it shows; tells
// when the result window showed.
class Closer
{
public:
    explicit Closer(const std::function<void()> &onResult)
    {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [onResult] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || qobject_cast<TFABC *>(modal))
                return;
            if (qobject_cast<TFResultado *>(modal))
                onResult();
            else
                std::fprintf(stderr, "janela inesperada: %s\n", modal->metaObject()->className());
            modal->close();
        });
        m_poll.start();
    }

private:
    QTimer m_poll;
};

// Seconds from the press on "&Gerar" until the result window shows; the window is then closed.
double screenRun(TFABC &screen, double *longestGap)
{
    EventGaps gaps;
    QElapsedTimer clock;
    double shown = -1;
    Closer closer([&] {
        if (shown < 0) {
            shown = double(clock.nsecsElapsed()) / 1e9;
            *longestGap = gaps.stop();
        }
    });
    gaps.start();
    clock.start();
    screen.BitBtn2->click();
    return shown;
}

// Milliseconds from a press on "&Cancelar", `after` seconds into the ranking, until it has stopped;
// -1 when the ranking ended first.
double cancelRun(TFABC &screen, double after)
{
    QElapsedTimer pressed;
    bool ended = false;
    Closer closer([&] { ended = true; });
    QTimer::singleShot(int(after * 1000), &screen, [&] {
        if (screen.Cancelar->isVisible()) {
            pressed.start();
            screen.Cancelar->click();
        }
    });
    screen.BitBtn2->click();
    return pressed.isValid() && !ended ? double(pressed.nsecsElapsed()) / 1e6 : -1;
}

int run(const QStringList &args)
{
    const bool porCliente = args[2] == u"cliente";
    const int rounds = args.size() > 5 ? std::max(1, args[5].toInt()) : 3;
    TDados dados(args[1]);
    TFABC screen;
    screen.show();
    QApplication::setActiveWindow(&screen);
    if (!QTest::qWaitForWindowExposed(&screen))
        throw AppError(QStringLiteral("A tela de estatísticas não apareceu."));
    screen.DataI->setText(args[3]);
    screen.DataF->setText(args[4]);
    screen.RadioGroup1Items[porCliente ? 0 : 1]->setChecked(true);

    std::vector<double> bench, tela, gaps;
    for (int round = 0; round < rounds; ++round) {
        bench.push_back(timed([&] {
            Ranking ranking(dados);
            ranking.generate(
                porCliente ? Estatistica::PorCliente : Estatistica::PorProduto, periodFilter(args[3], args[4]));
            ranking.sortByRank();
        }).wall);
        double gap = 0;
        tela.push_back(screenRun(screen, &gap));
        gaps.push_back(gap);
    }
    std::vector<double> cancels;
    const double typical = *std::min_element(tela.begin(), tela.end());
    for (double part : { 0.1, 0.3, 0.5, 0.7, 0.9 })
        if (const double ms = cancelRun(screen, typical * part); ms >= 0)
            cancels.push_back(ms);
    if (cancels.empty())
        cancels.push_back(-1);
    const auto range = [](const std::vector<double> &v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto [b0, b1] = range(bench);
    const auto [t0, t1] = range(tela);
    const auto [g0, g1] = range(gaps);
    const auto [c0, c1] = range(cancels);
    std::printf("bench (sem tela)  %.3f-%.3f s\n", b0, b1);
    std::printf("tela &Gerar->resultado %.3f-%.3f s   razao %.2fx (melhor/melhor)\n", t0, t1, t0 / b0);
    std::printf("maior intervalo sem eventos %.0f-%.0f ms\n", g0, g1);
    std::printf("&Cancelar atendido em %.0f-%.0f ms (5 pontos)\n", c0, c1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    TarumoApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5 || (args[2] != u"cliente" && args[2] != u"produto")) {
        std::fprintf(stderr, "uso: tarumo-stats-bench DB cliente|produto INICIO FIM [RODADAS]\n");
        return 2;
    }
    try {
        return run(args);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

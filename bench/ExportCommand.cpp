/*
 * Times one sales export. The database is opened before the clock starts, so the seconds printed
 * cover only building and writing the file.
 */
#include "ExportCommand.h"

#include "data/DadosTabelas.h"
#include "transmission/VendasExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int exportCommand(const QString &databasePath, const QString &folder)
{
    // Checked first because opening TDados on a missing path would create a database there.
    if (!QFileInfo(databasePath).isFile()) {
        std::fprintf(stderr, "%s não existe\n", qPrintable(databasePath));
        return 1;
    }
    TDados dados(databasePath);
    QElapsedTimer clock;
    clock.start();
    const ArquivoVendas file
        = VendasExport(dados).writeInto(QDir(folder).absolutePath() + u'/', QDateTime::currentDateTime());
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("%s\n%d pedidos em %.3f s\n", qPrintable(file.path), int(file.pedidos.size()), seconds);
    return 0;
}

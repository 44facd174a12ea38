/*
 * Command-line entry that picks a subcommand from the first argument and returns its result as the
 * exit code. Each command must match in both name and argument count; otherwise the usage text is
 * printed and the code is 2. An AppError ends the program with its message and code 1.
 */
#include "ExportCommand.h"
#include "RankCommand.h"
#include "UpdateCommand.h"
#include "WalkCommand.h"
#include "data/DadosTabelas.h"
#include "platform/AppError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace
{

int usage()
{
    std::fprintf(stderr,
        "uso: tarumo-bench create DB\n       tarumo-bench update DB ARQUIVO\n       tarumo-bench desfazer DB\n       "
        "tarumo-bench export DB PASTA\n"
        "       tarumo-bench rank DB cliente|produto INICIO FIM\n       tarumo-bench walk DB\n");
    return 2;
}

// Creates a fresh database with every table, exactly as the program does on a new installation.
int create(const QString &path)
{
    // Refuses a path that exists, so that create does not open or alter a database already there.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s já existe\n", qPrintable(path));
        return 1;
    }
    TDados dados(path);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        // The count includes the program name: "create DB" makes 3, and rank with its four values
        // makes 6.
        if (args.size() == 3 && args[1] == u"create")
            return create(args[2]);
        if (args.size() == 4 && args[1] == u"update")
            return updateCommand(args[2], args[3]);
        if (args.size() == 3 && args[1] == u"desfazer")
            return undoCommand(args[2]);
        if (args.size() == 4 && args[1] == u"export")
            return exportCommand(args[2], args[3]);
        if (args.size() == 3 && args[1] == u"walk")
            return walkCommand(args[2]);
        if (args.size() == 6 && args[1] == u"rank")
            return rankCommand(args[2], args[3], args[4], args[5]);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return usage();
}

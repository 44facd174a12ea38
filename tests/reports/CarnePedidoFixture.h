#pragma once

#include "ReportsFixture.h"
#include "reports/CarnePedido.h"

#include <QTime>

// The order ticket of the current order as the jobs CarnePedido makes of it, at a fixed time of day.
class CarnePedidoFixture : public ReportsFixture
{
protected:
    static inline const QTime agora { 14, 7, 33 };

    QList<PrintJob> jobs(const PagamentoTela &pagamento = {}) { return CarnePedido(d()).jobs(pagamento, agora); }

    // The item codes printed in each "Impressao Itens" job.
    QList<QStringList> itemBatches(const QList<PrintJob> &printed)
    {
        QList<QStringList> batches;
        for (const PrintJob &job : printed) {
            if (job.title != u"Impressao Itens"_s)
                continue;
            QStringList codes;
            for (const QString &line : job.lines)
                if (line.startsWith(u'P') && !line.startsWith(u"PEDIDO"_s))
                    codes << line.section(u' ', 0, 0);
            batches << codes;
        }
        return batches;
    }
};

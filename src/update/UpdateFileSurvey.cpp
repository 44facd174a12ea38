/*
 * Reads an update file once from first line to last and decides, before anything is applied,
 * whether it can be used. `of` gathers what the lines show in local flags and in the survey, and
 * judges them only after the last line, throwing for what cannot be an update. What remains
 * doubtful, a cut last line or the file's owner, `confirm` turns into questions, so it works on a
 * survey that `of` has filled.
 */
#include "update/UpdateFileSurvey.h"

#include "platform/AppError.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "update/UpdateFileReader.h"

using namespace Qt::StringLiterals;

namespace
{

// The body of a "PAR" line reaches no further than its manifest number.
constexpr qsizetype parametrosLength = 52;

// A slot of a "PAR" body as stored: Windows-1252 decoded, without the blanks that fill it.
QString slotText(QByteArrayView body, const QString &field)
{
    // Only blanks at the end go; those in front stay. With VENDEDOR at column 1 and width 6, a
    // body starting "123   " gives "123". A body that ends before the slot gives an empty text.
    for (const updatefile::Slot &slot : updatefile::layout(u"PAR"_s).fieldSlots)
        if (slot.field == field) {
            QString text = cp1252::decode(updatefile::cut(body, slot.first, slot.width).toByteArray());
            while (text.endsWith(u' '))
                text.chop(1);
            return text;
        }
    return {};
}

bool isSalesRecord(QByteArrayView type)
{
    return type == "PED" || type == "OBS";
}

} // namespace

QString Salesperson::shown() const
{
    return name.isEmpty() ? code : code + u" - "_s + name;
}

// Text saved as UTF-16 without a byte-order mark has a zero byte beside every ASCII character; the
// head office's files hold none.
UpdateFileSurvey UpdateFileSurvey::of(const QString &path)
{
    // The limit is 3 + 52 = 55 bytes: the last "PAR" slot starts at body column 47 and is 6 wide,
    // so it ends at 52. A slot added further right needs a larger limit.
    UpdateFileReader reader(path, updatefile::typeLength + parametrosLength);
    UpdateFileSurvey survey;
    const int parametros = updatefile::layoutIndex("PAR");
    bool known = false;
    bool sales = false;
    bool zeroBytes = false;
    qint64 lines = 0;
    QByteArrayView line;
    while (reader.readLine(line)) {
        ++lines;
        const QByteArrayView type = updatefile::typeOf(line);
        const int index = updatefile::layoutIndex(type);
        // An unknown type gives -1 and is not counted here, but its line is still in `lines`,
        // which keeps a file of foreign text apart from an empty one.
        if (index >= 0) {
            ++survey.counts[index];
            known = true;
        }
        sales = sales || isSalesRecord(type);
        zeroBytes = zeroBytes || line.contains('\0');
        if (index == parametros && !survey.hasSalesperson) {
            const QByteArrayView body = updatefile::bodyOf(line);
            survey.hasSalesperson = true;
            survey.salesperson = { slotText(body, u"VENDEDOR"_s), slotText(body, u"NOME_VENDEDOR"_s) };
        }
    }
    survey.lastLineCut = reader.lastLineCut();
    if (lines == 0)
        throw AppError(u"O arquivo '%1' está vazio: não é um arquivo de atualização"_s.arg(path));
    // In UTF-16 a line starting with "CID" begins with the bytes C, 0, I, so no type matches and
    // `known` stays false. This test stands before the general refusal so that the message names
    // the real cause.
    if (zeroBytes && !known)
        throw AppError(u"O arquivo '%1' foi gravado como texto Unicode (UTF-16) e não é um arquivo de atualização, "
                       u"que é texto Windows-1252"_s.arg(path));
    // One order record is enough to refuse the file, even when other lines have known types.
    if (sales)
        throw AppError(
            u"O arquivo '%1' é um arquivo de vendas (tem pedidos), não um arquivo de atualização"_s.arg(path));
    if (!known)
        throw AppError(u"O arquivo '%1' não é um arquivo de atualização: nenhuma linha começa com um tipo de registro "
                       u"conhecido (CID, CLI, PRO, CTA, VEN, ITE, FOR, TIP, TBL, TBI, PAR)"_s.arg(path));
    return survey;
}

namespace
{

void ask(Dialogs *dialogs, const QString &question, const QString &refusal)
{
    if (!dialogs || !dialogs->question(question, Dialogs::Default::No))
        throw AppError(refusal);
}

} // namespace

void UpdateFileSurvey::confirm(const QString &path, const Salesperson &current, Dialogs *dialogs) const
{
    // The two checks are independent: a cut file without a "PAR" line asks twice, and a single no
    // ends it.
    if (lastLineCut)
        ask(dialogs,
            u"A última linha do arquivo '%1' não termina com fim de linha: o arquivo parece cortado, como fica "
            u"quando a transferência é interrompida, e aplicá-lo perderia os dados que faltam.\rAplicar o arquivo "
            u"assim mesmo?"_s.arg(path),
            u"O arquivo '%1' parece cortado (a última linha não termina com fim de linha) e não foi "
            u"aplicado"_s.arg(path));
    if (!hasSalesperson) {
        const QString here = current.code.isEmpty() ? u"Este computador ainda não tem vendedor"_s
                                                    : u"Este computador é do vendedor "_s + current.shown();
        ask(dialogs,
            u"O arquivo '%1' não tem a linha do vendedor (PAR): não se sabe de que vendedor ele é. %2, e todos os "
            u"dados serão substituídos pelos do arquivo.\rAplicar o arquivo assim mesmo?"_s.arg(path, here),
            u"O arquivo '%1' não tem a linha do vendedor (PAR) e não foi aplicado"_s.arg(path));
    } else if (!current.code.isEmpty() && salesperson.code != current.code) {
        // Only the codes decide: the same code with another name asks nothing, and neither does a
        // computer that has no code yet. The codes are compared as text, so "000123" and "123"
        // differ. The multi-argument arg() fills all places in one pass, so a "%2" inside the path
        // stays as it is.
        ask(dialogs,
            u"O arquivo '%1' é do vendedor %2, mas este computador é do vendedor %3. Aplicado, ele substitui todos "
            u"os dados e o código do vendedor, e os pedidos ainda não transmitidos seriam enviados com o código "
            u"%4.\rAplicar o arquivo assim mesmo?"_s.arg(path, salesperson.shown(), current.shown(), salesperson.code),
            u"O arquivo '%1' é do vendedor %2, não do vendedor %3, e não foi aplicado"_s.arg(
                path, salesperson.shown(), current.shown()));
    }
}

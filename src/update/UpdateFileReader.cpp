#include "update/UpdateFileReader.h"

#include "platform/AppError.h"
#include "platform/Cp1252.h"

namespace
{

constexpr qint64 blockSize = 1 << 20;

// Windows-1252 differs from Latin-1 only in bytes 0x80-0x9F; a line without them, which is nearly
// every line, decodes through Qt's much faster Latin-1 conversion to the very same text.
QString decodeLine(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x80 && byte <= 0x9F)
            return cp1252::decode(QByteArray::fromRawData(data, size));
    }
    return QString::fromLatin1(data, size);
}

[[noreturn]] void throwReadError(const QFile &file)
{
    throw AppError(
        QStringLiteral("Não foi possível abrir o arquivo '%1': %2.").arg(file.fileName(), file.errorString()));
}

// A byte-order mark says the file was saved as Unicode text (by an editor, say); read as
// Windows-1252 it would garble every accent and the mark would hide the type of the first line.
bool startsWithByteOrderMark(QFile &file)
{
    const QByteArray start = file.peek(3);
    return start.startsWith("\xEF\xBB\xBF") || start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF");
}

} // namespace

UpdateFileReader::UpdateFileReader(const QString &path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throwReadError(m_file);
    if (startsWithByteOrderMark(m_file))
        throw AppError(QStringLiteral("O arquivo '%1' foi gravado como texto Unicode (UTF-8 ou UTF-16) e não é um "
                                      "arquivo de atualização, que é texto Windows-1252")
                           .arg(path));
}

// Drops what was consumed and appends the next block; false when the file has nothing more.
bool UpdateFileReader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + blockSize);
    const qint64 read = m_file.read(m_buffer.data() + kept, blockSize);
    if (read < 0)
        throwReadError(m_file);
    m_buffer.resize(kept + read);
    m_atEnd = read == 0;
    return read > 0;
}

bool UpdateFileReader::readLine(QString &line)
{
    for (;;) {
        const char *data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        if (m_skipLf && m_pos < size) {
            if (data[m_pos] == '\n')
                ++m_pos;
            m_skipLf = false;
        }
        qsizetype end = m_pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        if (end < size) {
            line = decodeLine(data + m_pos, end - m_pos);
            // A CR at the very end of the block may be the first half of a CR LF still to be read.
            if (data[end] == '\r') {
                if (end + 1 < size)
                    end += data[end + 1] == '\n' ? 1 : 0;
                else
                    m_skipLf = true;
            }
            m_pos = end + 1;
            return true;
        }
        if (!fill()) {
            // fill() has moved the buffer: what is left is the last line, without a line end.
            if (m_pos >= m_buffer.size())
                return false;
            line = decodeLine(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            m_pos = m_buffer.size();
            return true;
        }
    }
}

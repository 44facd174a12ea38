#include "update/UpdateFileReader.h"

#include "platform/AppError.h"
#include "platform/Cp1252.h"

#include <algorithm>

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

UpdateFileReader::UpdateFileReader(const QString &path, qsizetype lineLimit)
    : m_file(path)
    , m_lineLimit(lineLimit)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throwReadError(m_file);
    if (startsWithByteOrderMark(m_file))
        throw AppError(QStringLiteral("O arquivo '%1' foi gravado como texto Unicode (UTF-8 ou UTF-16) e não é um "
                                      "arquivo de atualização, que é texto Windows-1252")
                           .arg(path));
    m_buffer.reserve(blockSize);
}

// Replaces the consumed block by the next one; false when the file has nothing more.
bool UpdateFileReader::fill()
{
    m_buffer.resize(blockSize);
    m_pos = 0;
    const qint64 read = m_file.read(m_buffer.data(), blockSize);
    if (read < 0)
        throwReadError(m_file);
    m_buffer.resize(read);
    return read > 0;
}

// Keeps the characters of the current line that fit under the limit; the rest is skipped.
void UpdateFileReader::keep(const char *data, qsizetype size)
{
    m_line.append(data, std::min(size, m_lineLimit - m_line.size()));
}

// Each byte is looked at once: the search for the line end goes on where it stopped when a block
// runs out, and a line holds at most the limit's characters, so time is linear in the file's length
// and memory bounded by the block and the limit, however long a line is.
bool UpdateFileReader::readLine(QString &line)
{
    m_line.clear();
    bool started = false;
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill()) {
            if (!started)
                return false;
            line = decodeLine(m_line.constData(), m_line.size());
            return true;
        }
        const char *data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        if (m_skipLf) {
            m_skipLf = false;
            if (data[m_pos] == '\n' && ++m_pos == size)
                continue;
        }
        started = true;
        const char *begin = data + m_pos;
        const char *end = std::find_if(begin, data + size, [](char c) { return c == '\r' || c == '\n'; });
        keep(begin, end - begin);
        m_pos = end - data;
        if (m_pos == size)
            continue;
        // A CR at the very end of the block may be the first half of a CR LF still to be read.
        if (data[m_pos] == '\r') {
            if (m_pos + 1 < size)
                m_pos += data[m_pos + 1] == '\n' ? 1 : 0;
            else
                m_skipLf = true;
        }
        ++m_pos;
        line = decodeLine(m_line.constData(), m_line.size());
        return true;
    }
}

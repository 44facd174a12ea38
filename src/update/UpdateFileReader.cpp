#include "update/UpdateFileReader.h"

#include "platform/AppError.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr qint64 blockSize = 1 << 20;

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

// Read as Windows-1252, Unicode text would garble every accent and shift every field after one.
[[noreturn]] void throwUnicodeFile(const QString &path)
{
    throw AppError(QStringLiteral("O arquivo '%1' foi gravado como texto Unicode (UTF-8 ou UTF-16) e não é um "
                                  "arquivo de atualização, que é texto Windows-1252")
                       .arg(path));
}

} // namespace

UpdateFileReader::UpdateFileReader(const QString &path, qsizetype lineLimit)
    : m_file(path)
    , m_lineLimit(lineLimit)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throwReadError(m_file);
    if (startsWithByteOrderMark(m_file))
        throwUnicodeFile(path);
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
    if (!m_utf8.ruledOut())
        m_utf8.feed(m_buffer);
    if (read == 0) {
        m_utf8.finish();
        if (m_utf8.isUtf8())
            throwUnicodeFile(m_file.fileName());
    }
    m_nextCr = m_nextLf = -1;
    return read > 0;
}

// Keeps the characters of the current line that fit under the limit; the rest is skipped.
void UpdateFileReader::keep(const char *data, qsizetype size)
{
    m_line.append(data, std::min(size, m_lineLimit - m_line.size()));
}

// The position of the first `c` at or after the read position in the block (the block's size when
// there is none). A position found is kept while it lies ahead, so each byte of a block is searched
// at most once for each of the two characters, however the lines fall.
qsizetype UpdateFileReader::next(char c, qsizetype &found)
{
    if (found < m_pos) {
        const char *data = m_buffer.constData();
        const void *at = std::memchr(data + m_pos, c, size_t(m_buffer.size() - m_pos));
        found = at ? static_cast<const char *>(at) - data : m_buffer.size();
    }
    return found;
}

// Each byte is looked at once: the search for the line end goes on where it stopped when a block
// runs out, and a line holds at most the limit's characters, so time is linear in the file's length
// and memory bounded by the block and the limit, however long a line is.
bool UpdateFileReader::readLine(QByteArrayView &line)
{
    if (!m_line.isEmpty())
        m_line.clear();
    bool started = false;
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill()) {
            if (!started)
                return false;
            m_lastLineCut = true;
            line = m_line;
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
        const char *end = data + std::min(next('\r', m_nextCr), next('\n', m_nextLf));
        m_pos = end - data;
        if (m_pos == size) {
            keep(begin, end - begin);
            continue;
        }
        // A line that lies whole in the block, nearly every line, is handed over where it stands.
        if (m_line.isEmpty())
            line = QByteArrayView(begin, std::min<qsizetype>(end - begin, m_lineLimit));
        else {
            keep(begin, end - begin);
            line = m_line;
        }
        // A CR at the very end of the block may be the first half of a CR LF still to be read.
        if (data[m_pos] == '\r') {
            if (m_pos + 1 < size)
                m_pos += data[m_pos + 1] == '\n' ? 1 : 0;
            else
                m_skipLf = true;
        }
        ++m_pos;
        return true;
    }
}

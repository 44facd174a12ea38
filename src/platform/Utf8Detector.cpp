/*
 * Checks bytes against the rules of UTF-8 with a small state machine whose state survives from
 * block to block. feed() skips plain ASCII and passes the rest to feedByte(), which keeps the open
 * sequence and the range its next byte must fall in. finish() has to follow the last block, since
 * a sequence cut off by the end is ruled out only there.
 */
#include "platform/Utf8Detector.h"

#include <cstring>

void Utf8Detector::feed(QByteArrayView block)
{
    const auto *bytes = reinterpret_cast<const uchar *>(block.data());
    const qsizetype size = block.size();
    qsizetype i = 0;
    while (i < size && !m_invalid) {
        // Runs of ASCII, nearly all of an update file, are passed over eight bytes at a time.
        if (m_pending == 0 && i + 8 <= size) {
            // Copied because `bytes + i` may not be aligned for a 64-bit read; the mask tests the
            // top bit of all eight bytes, whatever the byte order.
            quint64 word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        feedByte(bytes[i++]);
    }
}

void Utf8Detector::finish()
{
    if (m_pending > 0)
        m_invalid = true;
}

void Utf8Detector::feedByte(uchar byte)
{
    if (m_pending > 0) {
        if (byte < m_low || byte > m_high) {
            m_invalid = true;
            return;
        }
        // Only the byte after the lead has a narrowed range: E0 needs A0 to BF first, then 80 to
        // BF. This reset also readies the range for the next two-byte sequence, which sets none
        // itself.
        m_low = 0x80;
        m_high = 0xBF;
        if (--m_pending == 0)
            ++m_sequences;
        return;
    }
    if (byte < 0x80)
        return;
    if (byte >= 0xC2 && byte <= 0xDF) {
        m_pending = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_pending = 2;
        m_low = byte == 0xE0 ? 0xA0 : 0x80;
        m_high = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_pending = 3;
        m_low = byte == 0xF0 ? 0x90 : 0x80;
        m_high = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        m_invalid = true;
    }
}

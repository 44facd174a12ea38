#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Tells UTF-8 text from Windows-1252 text, reading it block by block. Windows-1252 text with accents
// is almost never valid UTF-8 ("JOSÉ " is the byte 0xC9 followed by a blank, which no UTF-8 sequence
// allows), so text whose every byte above 0x7F belongs to a well-formed multi-byte UTF-8 sequence, and
// which holds at least one such sequence, was written as UTF-8. Plain ASCII is both and counts as
// neither.
class Utf8Detector
{
public:
    // The next bytes of the text; a sequence may be split across blocks.
    void feed(QByteArrayView block);
    // The text has ended: a sequence left open is not UTF-8.
    void finish();

    // True when the text read so far is UTF-8 by the rule above.
    bool isUtf8() const { return m_sequences > 0 && !m_invalid; }
    // True once a byte was seen that UTF-8 does not allow where it stands: the text is not UTF-8,
    // whatever follows.
    bool ruledOut() const { return m_invalid; }

private:
    void feedByte(uchar byte);

    int m_pending = 0; // continuation bytes still expected by the open sequence
    uchar m_low = 0x80; // the range the next continuation byte must fall in (no overlong forms,
    uchar m_high = 0xBF; // surrogates or code points above U+10FFFF)
    qint64 m_sequences = 0;
    bool m_invalid = false;
};

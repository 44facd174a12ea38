#include "platform/Utf8Detector.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace
{

// The verdict on `text` fed whole, and fed one byte at a time (every split between blocks).
std::pair<bool, bool> verdicts(const QByteArray &text)
{
    Utf8Detector whole;
    whole.feed(text);
    whole.finish();
    Utf8Detector split;
    for (qsizetype i = 0; i < text.size(); ++i)
        split.feed(QByteArrayView(text).sliced(i, 1));
    split.finish();
    return { whole.isUtf8(), split.isUtf8() };
}

} // namespace

TEST(Utf8Detector, TellsUtf8FromWindows1252)
{
    const struct {
        QByteArray text;
        bool utf8;
    } cases[] = {
        { "CLI000001JOS\xC3\x89 ASSUN\xC3\x87\xC3\x83O DOS SANTOS      RIBEIR\xC3\x83O PRETO", true },
        { "PRO000001A\xC3\xA7\xC3\xBA"
          "car cristal 5kg  39,00",
            true },
        { "TBI\xE2\x82\xAC 12,00", true }, // the euro sign, three bytes
        { "CID\xF0\x9F\x98\x80", true }, // four bytes
        { "CLI000001JOS\xC9 ASSUN\xC7\xC3O DOS SANTOS      RIBEIR\xC3O PRETO", false }, // Windows-1252
        { "PRO000001A\xE7\xFA"
          "car",
            false },
        { "CLI000001JOAO DA SILVA", false }, // plain ASCII: both, so neither
        { "", false }, { "\xC3\xA9 e depois \xE9", false }, // one Windows-1252 byte spoils it
        { "\xC0\xAF", false }, // overlong form
        { "\xED\xA0\x80", false }, // a surrogate
        { "\xF4\x90\x80\x80", false }, // above U+10FFFF
        { "S\xC3", false }, // a sequence left open at the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto [whole, split] = verdicts(c.text);
        EXPECT_EQ(whole, c.utf8);
        EXPECT_EQ(split, c.utf8);
    }
}

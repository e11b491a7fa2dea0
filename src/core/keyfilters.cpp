/*
 * Each filter judges one typed character from its arguments alone and returns a verdict, which
 * carries the possibly changed character when it is accepted.
 */
#include "keyfilters.h"

namespace norvel {

KeyVerdict DateKeyPress(QChar k)
{
    if (k == u' ' || k == u',' || k == u'-' || k == u'.' || k == u'/')
        k = kDateSeparator;
    if ((k >= u'0' && k <= u'9') || k.unicode() == 8 || k == kDateSeparator)
        return KeyVerdict::accept(k);
    return KeyVerdict::refuse();
}

KeyVerdict TurkceKeyPress(QChar k, Language lang, bool readOnly)
{
    // Code 13 is Enter; it is dropped without a beep, unlike a refused date key.
    if (readOnly || k.unicode() == 13)
        return KeyVerdict::discard();
    if (lang == Language::Turkish) {
        if (k == u'i')
            return KeyVerdict::accept(QChar(0x0130));
        if (k == QChar(0x0131))
            return KeyVerdict::accept(QChar(u'I'));
    }
    return KeyVerdict::accept(k);
}

KeyVerdict Memo_NotlarKeyPress(QChar k, bool readOnly)
{
    return readOnly ? KeyVerdict::discard() : KeyVerdict::accept(k);
}

}  // namespace norvel

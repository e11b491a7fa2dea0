#pragma once

#include <QColor>

namespace norvel {

// The colour rule for persons: 'E' blue, 'K' red, anything else the normal text colour.
inline QColor PersonColor(QChar sex, const QColor &normal)
{
    if (sex == u'E')
        return QColor(0x00, 0x00, 0xff);
    if (sex == u'K')
        return QColor(0xff, 0x00, 0x00);
    return normal;
}

// The background of a hovered row (the inactive caption's gradient colour).
inline QColor HoverColor()
{
    return QColor(0xd7, 0xe4, 0xf2);
}

}  // namespace norvel

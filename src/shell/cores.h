#pragma once
// Colours are kept as Windows writes them: 0xBBGGRR, blue in the high byte.
#include <QColor>
#include <QtGlobal>

inline QColor CorWindows(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

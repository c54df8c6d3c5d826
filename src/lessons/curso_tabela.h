#pragma once
// Inside the course module: the two halves of the lesson table and the helper they share.
#include <QString>
#include <QStringList>

namespace curso {
// Body of lesson n (kind field onwards) as written for the ABNT2 layout; empty outside the half.
QString corpoFases12(int n);   // lessons 1 to 204
QString corpoFases34(int n);   // lessons 205 to 280
// Game items: each one followed by the record separator, the last one included.
QString listaItens(const QStringList &itens);
}

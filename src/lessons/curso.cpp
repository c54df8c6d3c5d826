#include "curso.h"

#include "shell/globais.h"
#include "shell/texto.h"

// Placeholder until the course is written: every lesson has an empty body.
QString Aula(qint16 n)
{
    const qint16 fase = n <= 126 ? 1 : n <= 204 ? 2 : n <= 251 ? 3 : 4;
    G().FaseCorrente = fase;
    return QStringLiteral("F") + QString::number(fase) + QStringLiteral("(*)") + QString::number(n) + QStringLiteral("(*)");
}

qint16 Fase(const QString &registro) { return qint16(PegaCampo(registro, QStringLiteral("(*)"), 1).mid(1).toInt()); }

QString PuxaAula(const QString &registro) { return PegaCampo(registro, QStringLiteral("(*)"), 2); }

QString Escolhe(const QString &) { return QString(); }

QString NRand(int) { return QString(); }

#pragma once
// The course of 280 lessons: lesson records built on demand, with no window.
// The lesson window offers these under its own name (Form1.Aula, ...).
#include <QString>
#include <QtGlobal>

QString Aula(qint16 n);                  // the lesson record; sets FaseCorrente
qint16 Fase(const QString &registro);    // phase of a record made by Aula
QString PuxaAula(const QString &registro);
QString Escolhe(const QString &texto);   // one character at a random position
QString NRand(int d);                    // d decimal digits, the first never 0

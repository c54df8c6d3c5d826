#pragma once
// Set-up shared by the lesson tests and benchmarks: the student at work, what the
// lesson window finds around it, and typing into the window.
#include "lessons/form1.h"
#include "shell/ganchos.h"
#include "shell/globais.h"
#include "testsupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QString>
#include <QtTest>

// Student 1 is the one at work, at lesson licaoAtual with the given minimums. The list
// is only made long enough for student 1, so what an earlier case left there stays.
inline void poeAluno1(const QString &nome, qint16 licaoAtual, qint16 precMin, qint16 velMin)
{
    Globais &g = G();
    g.Alunos.resize(2);
    g.Alunos[1].Nome = nome;
    g.Alunos[1].LicaoAtual = licaoAtual;
    g.Alunos[1].PrecisaoMinima = precMin;
    g.Alunos[1].VelocidadeMinima = velMin;
    g.AlunoAtual = 1;
}

// What the lesson window finds around it in a test: a scratch program folder, sound and
// key marks on, the ABNT2 keyboard; the student's writes are counted in gravados
// instead of reaching the register. Each test puts its own student in.
struct EntornoJanelaAula {
    AmbienteTeste env;
    QList<int> gravados;

    EntornoJanelaAula()
    {
        Globais &g = G();
        g.SomAtivo = true;
        g.MarcaTeclas = true;
        g.TecladoAbnt2 = true;
        ganchosCadastro().gravaAluno = [this](int i) {
            gravados.append(i);
            return true;
        };
    }
    ~EntornoJanelaAula() { ganchosCadastro().gravaAluno = nullptr; }
    EntornoJanelaAula(const EntornoJanelaAula &) = delete;
    EntornoJanelaAula &operator=(const EntornoJanelaAula &) = delete;
};

// Types a text as a student would: ASCII by key presses (Enter for CR), "ç" by its own
// key, the other accented letters as dead key + letter, as the X server sends them
// (a dead key press without text, then the plain letter).
inline void digita(Form1 &f, const QString &texto)
{
    for (const QChar c : texto) {
        if (c == QChar(13)) {
            QTest::keyClick(&f, Qt::Key_Return);
        } else if (c == QChar(8)) {
            QTest::keyClick(&f, Qt::Key_Backspace);
        } else if (c.unicode() < 128) {
            QTest::keyClick(&f, char(c.unicode()));
        } else if (c.toLower() == QChar(0xE7)) {
            QTest::sendKeyEvent(QTest::Click, &f, Qt::Key_Ccedilla, QString(c),
                                c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        } else {
            const QString d = c.decomposition();   // the letter and its combining accent
            const int morta = d.size() != 2 ? 0
                : d.at(1).unicode() == 0x301 ? Qt::Key_Dead_Acute
                : d.at(1).unicode() == 0x300 ? Qt::Key_Dead_Grave
                : d.at(1).unicode() == 0x303 ? Qt::Key_Dead_Tilde
                : d.at(1).unicode() == 0x302 ? Qt::Key_Dead_Circumflex
                : d.at(1).unicode() == 0x308 ? Qt::Key_Dead_Diaeresis : 0;
            if (!morta)
                qFatal("digita: no dead key types %s", qPrintable(QString(c)));
            QTest::sendKeyEvent(QTest::Click, &f, Qt::Key(morta), QString(), Qt::NoModifier);
            QTest::keyClick(&f, char(d.at(0).unicode()));
        }
    }
}

// Time to handle one keystroke in the lesson window: the line-lesson engine, the labels,
// the drawn keyboard's highlight and the repaint the keystroke asks for, offscreen, over
// whole lessons. Prints "form1: keystroke median X ms".
#include "lessons/form1.h"

#include "../tests/lessons/fixturaaula.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {
// One keystroke as the student makes it: press and release, or a dead-key accent that
// arrives composed.
void tecla(Form1 &f, QChar c)
{
    if (c == QChar(13)) {
        QTest::sendKeyEvent(QTest::Press, &f, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &f, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    } else if (c.unicode() < 128) {
        const QString t(c);
        const int k = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : int(c.toUpper().unicode());
        const Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, &f, Qt::Key(k), t, m);
        QTest::sendKeyEvent(QTest::Release, &f, Qt::Key(k), t, m);
    } else {
        QInputMethodEvent ev;
        ev.setCommitString(QString(c));
        QApplication::sendEvent(&f, &ev);
    }
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AmbienteTeste env;
    poeAluno1(QStringLiteral("Bia"), 216, 90, 10);
    Globais &g = G();
    g.MarcaTeclas = true;
    g.AlertaLabel = true;
    g.TecladoAbnt2 = true;
    ganchosCadastro().gravaAluno = [](int) { return true; };

    Form1 f;
    f.show();
    QApplication::processEvents();

    QList<double> tempos;
    const int licoes = 5;
    for (int n = 0; n < licoes; ++n) {
        g.AulaCorrente = 216;
        f.CarregaAula(g.AulaCorrente);
        QApplication::processEvents();
        const QString linha = g.AulaCorrente == 216 ? f.findChild<QLabel *>(QStringLiteral("Label1_1"))->text() : QString();
        QString texto = (linha + QChar(13)).repeated(4);
        texto.chop(1);   // the last Enter would end the lesson and open the result window
        for (const QChar c : texto) {
            QElapsedTimer t;
            t.start();
            tecla(f, c);
            QApplication::processEvents();   // the repaint the keystroke asked for
            tempos.append(t.nsecsElapsed() / 1e6);
        }
    }
    std::sort(tempos.begin(), tempos.end());
    const double mediana = tempos.at(tempos.size() / 2);
    std::printf("form1: keystroke median %.3f ms (%lld keystrokes, p90 %.3f ms, max %.3f ms, %d errors in the last lesson)\n",
                mediana, qlonglong(tempos.size()), tempos.at(tempos.size() * 9 / 10), tempos.last(), int(g.Erros));
    return 0;
}

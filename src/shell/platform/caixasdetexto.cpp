#include "caixasdetexto.h"

#include "shell/cp1252.h"
#include "teclas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

// An input method commits its text at once, while the plain keys before it still wait
// in the window system's queue: typed at full speed, "o" "~" "a" came out as "ão". So
// the text boxes refuse the input method, the dead keys reach them as key presses, and
// the accents are composed here, each character in the order its key arrived.
class CompositorCaixas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        const QEvent::Type tipo = ev->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::InputMethodQuery && tipo != QEvent::FocusOut)
            return false;
        auto *caixa = qobject_cast<QLineEdit *>(obj);
        if (!caixa)
            return false;
        if (tipo == QEvent::FocusOut) {
            m_compoe.limpa();
            return false;
        }
        if (tipo == QEvent::InputMethodQuery) {
            auto *q = static_cast<QInputMethodQueryEvent *>(ev);
            if (q->queries() != Qt::ImEnabled)
                return false;
            q->setValue(Qt::ImEnabled, false);
            q->accept();
            return true;
        }
        if (m_reenviando)
            return false;
        const TeclaWin t = traduzTecla(static_cast<QKeyEvent *>(ev));
        if (!t.morta && !m_compoe.pendente())
            return false;
        QList<int> caracteres = m_compoe.caracteres(t);
        // After an accent that does not combine, the key's own character goes on as it came.
        const bool segue = !t.morta && caracteres.size() == 2 && caracteres.last() == t.ansi;
        if (segue)
            caracteres.removeLast();
        const QScopedValueRollback<bool> guarda(m_reenviando, true);
        for (const int c : std::as_const(caracteres)) {
            QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(cp1252::decodeChar(uchar(c))));
            QCoreApplication::sendEvent(caixa, &tecla);
        }
        // A key that types nothing (Shift) leaves the accent waiting and goes on.
        return !segue && (t.morta || !caracteres.isEmpty());
    }

private:
    CompoeTeclas m_compoe;
    bool m_reenviando = false;
};

// The blinking stops by setting the application's flash time to zero (every box then keeps
// its caret shown) and comes back, with the user's own flash time, at the next input. The
// time of the last input is only noted per event; the one timer is re-armed when it fires.
class RepousoCursor : public QObject {
public:
    explicit RepousoCursor(QObject *pai) : QObject(pai)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &RepousoCursor::verifica);
        m_ultima.start();
        m_timer.start(m_espera);
    }

    void defineEspera(int ms)
    {
        m_espera = ms;
        acorda();
        m_timer.start(m_espera);
    }

protected:
    bool eventFilter(QObject *, QEvent *ev) override
    {
        switch (ev->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::FocusIn:
            acorda();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void acorda()
    {
        m_ultima.restart();
        if (m_repousando) {
            m_repousando = false;
            QApplication::setCursorFlashTime(m_piscar);
        }
        if (!m_timer.isActive())
            m_timer.start(m_espera);
    }

    void verifica()
    {
        const qint64 falta = m_espera - m_ultima.elapsed();
        if (falta > 0) {
            m_timer.start(int(falta));
            return;
        }
        // Only a text box with the keyboard blinks; elsewhere nothing changes (a change of
        // the flash time repaints every box's caret).
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return;
        m_piscar = QApplication::cursorFlashTime();
        if (m_piscar > 0) {
            m_repousando = true;
            QApplication::setCursorFlashTime(0);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_ultima;
    int m_espera = 5000;
    int m_piscar = 0;
    bool m_repousando = false;
};

} // namespace

void DescansaCursorDasCaixas(int msSemEntrada)
{
    static RepousoCursor *repouso = nullptr;
    if (!qApp)
        return;
    if (!repouso) {
        repouso = new RepousoCursor(qApp);
        qApp->installEventFilter(repouso);
    }
    repouso->defineEspera(msSemEntrada);
}

void CompoeAcentosNasCaixas()
{
    static CompositorCaixas *compositor = nullptr;
    if (compositor || !qApp)
        return;
    compositor = new CompositorCaixas(qApp);
    qApp->installEventFilter(compositor);
}

#include "caixasdetexto.h"

#include "shell/cp1252.h"
#include "teclas.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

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

} // namespace

void CompoeAcentosNasCaixas()
{
    static CompositorCaixas *compositor = nullptr;
    if (compositor || !qApp)
        return;
    compositor = new CompositorCaixas(qApp);
    qApp->installEventFilter(compositor);
}

// The start screen's student list against the toolkit's own list view set up as the list
// box was (rows of one size, one selection): the same pixels, the same answers to keys,
// clicks and the wheel, and the list box's event rules.
#include "register/listaalunos.h"

#include <QAccessible>
#include <QClipboard>
#include <QListWidget>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The reference: the toolkit's list view with the rules the start screen's list box had
// when it was built on it (a selection reported as a click, none taken with the focus).
class ListaDoToolkit : public QListWidget {
    Q_OBJECT
public:
    ListaDoToolkit()
    {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        connect(this, &QListWidget::currentRowChanged, this, [this](int linha) {
            if (linha >= 0)
                emit clique();
        });
    }
signals:
    void clique();
    void cliqueDuplo();
protected:
    void focusInEvent(QFocusEvent *ev) override
    {
        const QSignalBlocker b(this);
        const int antes = currentRow();
        QListWidget::focusInEvent(ev);
        if (antes < 0 && currentRow() >= 0) {
            setCurrentRow(-1);
            clearSelection();
        }
    }
    void mousePressEvent(QMouseEvent *ev) override
    {
        m_linhaNoClique = currentRow();
        QListWidget::mousePressEvent(ev);
    }
    void mouseReleaseEvent(QMouseEvent *ev) override
    {
        QListWidget::mouseReleaseEvent(ev);
        const QListWidgetItem *it = itemAt(ev->position().toPoint());
        if (it && ev->button() == Qt::LeftButton && row(it) == m_linhaNoClique && row(it) == currentRow())
            emit clique();
        m_linhaNoClique = -2;
    }
    void mouseDoubleClickEvent(QMouseEvent *ev) override
    {
        QListWidget::mouseDoubleClickEvent(ev);
        if (ev->button() == Qt::LeftButton && itemAt(ev->position().toPoint()))
            emit cliqueDuplo();
    }
private:
    int m_linhaNoClique = -2;
};

QFont fonteDaLista()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11);
    return f;
}

QStringList nomes(int n, const QString &ultimo = {})
{
    QStringList r;
    for (int k = 0; k < n; ++k)
        r << QStringLiteral("Aluno %1 %2").arg(QChar(u'A' + k % 26)).arg(k);
    if (!ultimo.isEmpty() && n > 0)
        r.last() = ultimo;
    return r;
}

// The pair: the list and the toolkit's list view, each a window of its own of one size.
struct Par {
    std::unique_ptr<ListaAlunos> lista;
    std::unique_ptr<ListaDoToolkit> ref;

    Par(const QStringList &itens, QSize tamanho)
    {
        lista = std::make_unique<ListaAlunos>(QStringLiteral("List1"));
        ref = std::make_unique<ListaDoToolkit>();
        for (QWidget *w : {static_cast<QWidget *>(lista.get()), static_cast<QWidget *>(ref.get())}) {
            w->setFont(fonteDaLista());
            w->resize(tamanho);
            w->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        lista->preenche(itens);
        ref->addItems(itens);
        ref->setCurrentRow(-1);
        ref->clearSelection();
        for (QWidget *w : {static_cast<QWidget *>(lista.get()), static_cast<QWidget *>(ref.get())}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
    }

    void focoEm(QWidget *w)
    {
        w->activateWindow();
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
    }

    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        focoEm(lista.get());
        QTest::keyClick(lista.get(), k, m);
        focoEm(ref.get());
        QTest::keyClick(ref.get(), k, m);
    }

    int topoRef() const { return ref->verticalScrollBar()->isVisible() ? ref->verticalScrollBar()->value() : 0; }
    bool marcadaRef() const { return ref->currentItem() && ref->currentItem()->isSelected(); }

    // The entry, whether it is shown selected, and the first row shown, on both.
    QString estado() const
    {
        return QStringLiteral("%1/%2/%3 against %4/%5/%6")
            .arg(lista->currentRow()).arg(lista->atualMarcada()).arg(lista->primeiraVisivel())
            .arg(ref->currentRow()).arg(marcadaRef()).arg(topoRef());
    }
    bool iguais() const
    {
        return lista->currentRow() == ref->currentRow() && lista->atualMarcada() == marcadaRef()
            && lista->primeiraVisivel() == topoRef();
    }
};

} // namespace

class TstListaAlunos : public QObject {
    Q_OBJECT
private slots:
    void desenhaComoAListaDoToolkit_data();
    void desenhaComoAListaDoToolkit();
    void teclasComoAListaDoToolkit();
    void buscaPeloTecladoComoAListaDoToolkit();
    void ratoComoAListaDoToolkit();
    void escolhidaForaDeVistaApareceAoMostrar();
    void leitorDeTelaVeAsEntradas();
    void regrasDosEventos();
};

void TstListaAlunos::desenhaComoAListaDoToolkit_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("ultimo");
    QTest::addColumn<int>("linha");     // selected by the program; -1 = none
    QTest::addColumn<bool>("foco");
    QTest::addColumn<QSize>("tamanho");
    const QSize tela(307, 194);         // the start screen's list at 96 dpi
    QTest::newRow("vazia") << 0 << QString() << -1 << false << tela;
    QTest::newRow("um aluno selecionado") << 1 << QString() << 0 << false << tela;
    QTest::newRow("um aluno com o foco") << 1 << QString() << 0 << true << tela;
    QTest::newRow("cheia sem barra") << 11 << QString() << 4 << true << tela;
    QTest::newRow("uma linha a mais: barra") << 12 << QString() << 11 << false << tela;
    QTest::newRow("muitos, o último mostrado") << 60 << QString() << 59 << true << tela;
    QTest::newRow("nome largo no fim: duas barras") << 30 << QString(40, u'W') << 29 << true << tela;
    QTest::newRow("nome largo, sem a vertical") << 3 << QString(40, u'W') << 1 << false << tela;
    QTest::newRow("outra escala") << 25 << QString() << 7 << true << QSize(246, 155);
}

void TstListaAlunos::desenhaComoAListaDoToolkit()
{
    QFETCH(int, n);
    QFETCH(QString, ultimo);
    QFETCH(int, linha);
    QFETCH(bool, foco);
    QFETCH(QSize, tamanho);
    Par par(nomes(n, ultimo), tamanho);
    par.lista->setCurrentRow(linha);
    par.ref->setCurrentRow(linha);
    QWidget *outra = nullptr;
    QWidget outraJanela;
    if (!foco) {
        // The focus elsewhere, as on the start screen where the search box holds it.
        outraJanela.show();
        outra = &outraJanela;
    }
    QImage retratos[2];
    QWidget *alvos[2] = {par.lista.get(), par.ref.get()};
    for (int k = 0; k < 2; ++k) {
        if (foco) {
            par.focoEm(alvos[k]);
        } else {
            outra->activateWindow();
            outra->setFocus();
            QTRY_VERIFY(!alvos[k]->hasFocus());
        }
        QApplication::processEvents();
        retratos[k] = alvos[k]->grab().toImage();
    }
    const QImage &minha = retratos[0];
    const QImage &delas = retratos[1];
    QCOMPARE(minha.size(), delas.size());
    if (minha != delas) {
        minha.save(QDir::temp().filePath(QStringLiteral("lista_nossa.png")));
        delas.save(QDir::temp().filePath(QStringLiteral("lista_ref.png")));
    }
    QVERIFY2(minha == delas, "the pictures differ (saved as lista_nossa.png and lista_ref.png in the temp folder)");
}

void TstListaAlunos::teclasComoAListaDoToolkit()
{
    // Keys as a user strikes them, many times over: the entry and the first row shown
    // stay the same as the toolkit's, and each key reports a selection as it does.
    Par par(nomes(40), QSize(307, 194));
    QSignalSpy cliques(par.lista.get(), &ListaAlunos::clique);
    QSignalSpy cliquesRef(par.ref.get(), &ListaDoToolkit::clique);
    const QList<Qt::Key> teclas{Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Space};
    QRandomGenerator acaso(20261217);
    // The first key with nothing selected goes to the first entry.
    par.tecla(Qt::Key_PageDown);
    QCOMPARE(par.lista->currentRow(), par.ref->currentRow());
    for (int k = 0; k < 300; ++k) {
        const Qt::Key t = teclas.at(acaso.bounded(teclas.size()));
        const Qt::KeyboardModifiers m = acaso.bounded(6) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        par.tecla(t, m);
        QVERIFY2(par.iguais(), qPrintable(QStringLiteral("key %1 (modifiers %2) at step %3: %4")
                                              .arg(t).arg(int(m)).arg(k).arg(par.estado())));
    }
    // Ctrl+C copies the entry's name.
    par.tecla(Qt::Key_End);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(par.lista.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), par.lista->textoAtual());
    QCOMPARE(par.lista->textoAtual(), nomes(40).last());
    QCOMPARE(cliques.count(), cliquesRef.count());
}

void TstListaAlunos::buscaPeloTecladoComoAListaDoToolkit()
{
    // Typing the start of a name: letters add up within the keyboard interval, the same
    // letter again goes on to the next name with it, case is ignored, and the search
    // wraps round.
    Par par({QStringLiteral("Ana"), QStringLiteral("Bia"), QStringLiteral("Bruno"), QStringLiteral("Caio"),
             QStringLiteral("beto"), QStringLiteral("Ana Lu"), QStringLiteral("Davi")},
            QSize(307, 194));
    for (const QString &texto : {QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("bbb"), QStringLiteral("br"),
                                 QStringLiteral("ana "), QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("c")}) {
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        par.focoEm(par.lista.get());
        QTest::keyClicks(par.lista.get(), texto);
        par.focoEm(par.ref.get());
        QTest::keyClicks(par.ref.get(), texto);
        QVERIFY2(par.lista->currentRow() == par.ref->currentRow(),
                 qPrintable(QStringLiteral("\"%1\": %2 against %3").arg(texto).arg(par.lista->currentRow()).arg(par.ref->currentRow())));
    }
}

void TstListaAlunos::ratoComoAListaDoToolkit()
{
    Par par(nomes(40), QSize(307, 194));
    QSignalSpy cliques(par.lista.get(), &ListaAlunos::clique);
    QSignalSpy duplos(par.lista.get(), &ListaAlunos::cliqueDuplo);
    QSignalSpy cliquesRef(par.ref.get(), &ListaDoToolkit::clique);
    QSignalSpy duplosRef(par.ref.get(), &ListaDoToolkit::cliqueDuplo);
    // The same point on both: the toolkit's rows are in a child inside the frame.
    auto nosDois = [&](const std::function<void(QWidget *, QPoint)> &f) {
        f(par.lista.get(), QPoint(0, 0));
        f(par.ref->viewport(), -par.ref->viewport()->pos());
    };
    auto compara = [&](const char *passo) {
        QVERIFY2(par.iguais(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(passo), par.estado())));
    };
    // A click on a row selects it; the frame is one pixel wide on both.
    nosDois([](QWidget *alvo, QPoint d) { QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(40, 60) + d); });
    compara("click");
    QCOMPARE(cliques.count(), 1);
    // Again on the same entry: the list box reports that click too.
    nosDois([](QWidget *alvo, QPoint d) { QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(40, 60) + d); });
    QCOMPARE(cliques.count(), 2);
    QCOMPARE(cliquesRef.count(), 2);
    // Ctrl and a click on it take the selection away, a click gives it back.
    for (Qt::KeyboardModifiers m : {Qt::ControlModifier, Qt::NoModifier}) {
        nosDois([m](QWidget *alvo, QPoint d) { QTest::mouseClick(alvo, Qt::LeftButton, m, QPoint(40, 60) + d); });
        compara("ctrl click");
    }
    // So does the program, selecting the same entry again.
    nosDois([](QWidget *alvo, QPoint d) { QTest::mouseClick(alvo, Qt::LeftButton, Qt::ControlModifier, QPoint(40, 60) + d); });
    par.lista->setCurrentRow(par.lista->currentRow());
    par.ref->setCurrentRow(par.ref->currentRow());
    compara("selected again");
    // Dragging with the button held moves the selection along.
    nosDois([](QWidget *alvo, QPoint d) {
        QTest::mousePress(alvo, Qt::LeftButton, {}, QPoint(40, 20) + d);
        for (int y = 30; y <= 120; y += 10) {
            QMouseEvent mv(QEvent::MouseMove, QPointF(QPoint(40, y) + d), alvo->mapToGlobal(QPointF(QPoint(40, y) + d)),
                           Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(alvo, &mv);
        }
        QTest::mouseRelease(alvo, Qt::LeftButton, {}, QPoint(40, 120) + d);
    });
    compara("drag");
    QCOMPARE(cliques.count(), cliquesRef.count());
    // The wheel: three rows a notch, down and back up.
    for (int delta : {-120, -120, -240, 120}) {
        nosDois([delta](QWidget *alvo, QPoint d) {
            const QPointF p(QPoint(50, 50) + d);
            QWheelEvent ev(p, alvo->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(alvo, &ev);
        });
        compara("wheel");
    }
    // A double click on a row.
    nosDois([](QWidget *alvo, QPoint d) { QTest::mouseDClick(alvo, Qt::LeftButton, {}, QPoint(40, 30) + d); });
    compara("double click");
    QCOMPARE(duplos.count(), 1);
    QCOMPARE(duplosRef.count(), 1);
    // Below the last row of a short list: nothing.
    Par curta(nomes(3), QSize(307, 194));
    QSignalSpy nada(curta.lista.get(), &ListaAlunos::clique);
    QTest::mouseClick(curta.lista.get(), Qt::LeftButton, {}, QPoint(40, 150));
    QTest::mouseDClick(curta.lista.get(), Qt::LeftButton, {}, QPoint(40, 150));
    QCOMPARE(curta.lista->currentRow(), -1);
    QCOMPARE(nada.count(), 0);
}

void TstListaAlunos::escolhidaForaDeVistaApareceAoMostrar()
{
    // Selected while out of sight (as the hidden full list is), the entry is in view once
    // the list shows, as in the toolkit's list.
    ListaAlunos l(QStringLiteral("List2"));
    ListaDoToolkit ref;
    for (QWidget *w : {static_cast<QWidget *>(&l), static_cast<QWidget *>(&ref)}) {
        w->setFont(fonteDaLista());
        w->resize(307, 194);
    }
    l.preenche(nomes(40));
    ref.addItems(nomes(40));
    l.defineLinha(35);
    ref.setCurrentRow(35);
    l.show();
    ref.show();
    QVERIFY(QTest::qWaitForWindowExposed(&l));
    QVERIFY(QTest::qWaitForWindowExposed(&ref));
    QTRY_COMPARE(l.primeiraVisivel(), ref.verticalScrollBar()->value());
    QVERIFY(l.primeiraVisivel() > 0);
}

void TstListaAlunos::leitorDeTelaVeAsEntradas()
{
    // A screen reader sees a list of the entries, with the selected one, as in the
    // toolkit's list view; after a refill it sees the new entries.
    Par par(nomes(30), QSize(307, 194));
    par.lista->setCurrentRow(20);
    par.ref->setCurrentRow(20);
    QAccessibleInterface *minha = QAccessible::queryAccessibleInterface(par.lista.get());
    QAccessibleInterface *delas = QAccessible::queryAccessibleInterface(par.ref.get());
    QVERIFY(minha && delas);
    QCOMPARE(minha->role(), delas->role());
    QCOMPARE(minha->childCount(), delas->childCount());
    for (int k = 0; k < minha->childCount(); ++k) {
        QAccessibleInterface *e = minha->child(k);
        QAccessibleInterface *r = delas->child(k);
        QVERIFY(e && r);
        QCOMPARE(e->role(), r->role());
        QCOMPARE(e->text(QAccessible::Name), r->text(QAccessible::Name));
        QCOMPARE(e->state().selected, r->state().selected);
        QCOMPARE(e->state().invisible, r->state().invisible);
        QCOMPARE(minha->indexOfChild(e), k);
        QCOMPARE(e->parent(), minha);
    }
    const QRect linha = minha->child(20)->rect();
    QCOMPARE(minha->childAt(linha.center().x(), linha.center().y()), minha->child(20));
    par.lista->preenche({QStringLiteral("Rui")});
    QCOMPARE(minha->childCount(), 1);
    QCOMPARE(minha->child(0)->text(QAccessible::Name), QStringLiteral("Rui"));
    QVERIFY(!minha->child(0)->state().selected);
}

void TstListaAlunos::regrasDosEventos()
{
    ListaAlunos l(QStringLiteral("List1"));
    l.setFont(fonteDaLista());
    l.resize(307, 194);
    l.show();
    QVERIFY(QTest::qWaitForWindowExposed(&l));
    QSignalSpy cliques(&l, &ListaAlunos::clique);
    l.preenche(nomes(5));
    QCOMPARE(l.currentRow(), -1);
    // Taking the focus selects nothing.
    l.activateWindow();
    l.setFocus();
    QTRY_VERIFY(l.hasFocus());
    QCOMPARE(l.currentRow(), -1);
    l.defineLinha(2);
    QCOMPARE(cliques.count(), 1);
    QCOMPARE(l.textoAtual(), nomes(5).at(2));
    l.defineLinha(2);                       // already selected: nothing
    QCOMPARE(cliques.count(), 1);
    l.acrescenta(QStringLiteral("Zé"));     // adding keeps the selection, silently
    QCOMPARE(l.currentRow(), 2);
    QCOMPARE(l.linhaDoTexto(QStringLiteral("Zé")), 5);
    l.defineLinha(-1);                      // none: nothing reported
    QCOMPARE(l.currentRow(), -1);
    QCOMPARE(l.textoAtual(), QString());
    l.defineLinha(4);
    l.preenche(nomes(2));                   // filling leaves none, silently
    QCOMPARE(l.currentRow(), -1);
    l.defineLinha(7);                       // past the end: none
    QCOMPARE(l.currentRow(), -1);
    l.limpa();
    QCOMPARE(l.count(), 0);
    QCOMPARE(cliques.count(), 2);
}

QTEST_MAIN(TstListaAlunos)
#include "tst_listaalunos.moc"

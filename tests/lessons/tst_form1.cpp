// The lesson window offscreen: its load, the dispatch by kind, a whole line lesson typed
// with key presses and dead-key accents and followed to the next lesson, the toolbar,
// the options, Sair and Esc.
#include "lessons/form1.h"

#include "fixturaaula.h"
#include "lessons/licaolinha.h"
#include "lessons/tecladodesenhado.h"
#include "shell/ajuda.h"
#include "shell/cp1252.h"
#include "shell/janelas.h"
#include "shell/twips.h"

#include <QLabel>
#include <QtTest>

namespace {
struct Fixture : EntornoJanelaAula {
    explicit Fixture(qint16 licaoAtual, qint16 precMin = 90, qint16 velMin = 10)
    {
        poeAluno1(QStringLiteral("Ana Júlia"), licaoAtual, precMin, velMin);
    }
};

QLabel *rotulo(Form1 &f, const char *nome)
{
    auto *l = f.findChild<QLabel *>(QString::fromLatin1(nome));
    if (!l)
        qFatal("no label %s", nome);
    return l;
}

QWidget *botao(Form1 &f, int i) { return f.findChild<QWidget *>(QStringLiteral("ImgBt_%1").arg(i)); }
}

class TstForm1 : public QObject {
    Q_OBJECT

private slots:
    void carrega()
    {
        Fixture fx(0);
        Form1 f;
        QCOMPARE(f.size(), QSize(Tw(12000), Tw(9000)));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.pos(), QPoint(1024 / 2 - f.width() / 2, 768 / 2 - f.height() / 2));
        QCOMPARE(rotulo(f, "Label8")->text(), QStringLiteral("ANA JÚLIA"));
        QCOMPARE(rotulo(f, "Label6")->text(), QStringLiteral("ANA JÚLIA"));
        QCOMPARE(rotulo(f, "Label14")->text(), QStringLiteral("ANA JÚLIA"));
        // Never started: lesson 1 in memory only.
        QCOMPARE(G().Alunos[1].LicaoAtual, qint16(1));
        QCOMPARE(G().AulaCorrente, qint16(1));
        QVERIFY(fx.gravados.isEmpty());
        QCOMPARE(G().ModoAula, QStringLiteral("Lição"));
        QVERIFY(!f.Picture1->isHidden());
        QVERIFY(f.PicCrono->isHidden() && f.PicGame->isHidden());
        for (int i = 1; i <= 4; ++i) {
            QLabel *l = rotulo(f, qPrintable(QStringLiteral("Label1_%1").arg(i)));
            QCOMPARE(l->text(), QStringLiteral("asdfg asdfg asdfg asdfg asdfg asdfg"));
            QCOMPARE(l->font().pointSize(), 16);
            QVERIFY(qAbs(l->x() + l->width() / 2 - f.Picture1->width() / 2) <= 1);
        }
        QCOMPARE(f.TeclaEsperada, QStringLiteral("a"));
        QVERIFY(!f.teclado->Shape3->isHidden());
        const QStringList nomes = {QStringLiteral("Anterior"), QStringLiteral("Proxima"), QStringLiteral("Sobre"),
                                   QStringLiteral("Opções"), QStringLiteral("Ajuda"), QStringLiteral("Sair"),
                                   QStringLiteral("Reiniciar")};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(botao(f, i)->accessibleName(), nomes[i]);
        QCOMPARE(botao(f, 5)->geometry(), TwRect(10860, 1110, 690, 375));
    }

    void despacho_data()
    {
        QTest::addColumn<int>("aula");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("painel");
        QTest::newRow("L") << 1 << QStringLiteral("Lição") << QStringLiteral("Picture1");
        QTest::newRow("C") << 3 << QStringLiteral("Crono") << QStringLiteral("PicCrono");
        QTest::newRow("E") << 126 << QStringLiteral("Exercício") << QStringLiteral("PicGame");
        QTest::newRow("L1 em fase 4") << 252 << QStringLiteral("Lição") << QStringLiteral("Picture1");
        QTest::newRow("sem tipo") << 281 << QStringLiteral("Exercício") << QStringLiteral("PicGame");
    }
    void despacho()
    {
        QFETCH(int, aula);
        QFETCH(QString, modo);
        QFETCH(QString, painel);
        Fixture fx(1);
        Form1 f;
        G().AulaCorrente = qint16(aula);
        f.CarregaAula(G().AulaCorrente);
        QVERIFY(G().ModoAula.startsWith(modo));   // a fixed timed text may fall back to "CronoT"
        for (QWidget *p : {f.Picture1, f.PicCrono, f.PicGame})
            QCOMPARE(p->isHidden(), p->objectName() != painel);
        if (painel == QLatin1String("Picture1"))
            QCOMPARE(f.numericoVisivel(), aula > 251);

        // Keys go to the panel shown even before the window is on screen: only the line
        // lesson moves its position.
        QVERIFY(!f.isVisible());
        int c = cp1252::encodeChar(f.licao()->esperado().at(0)) & 0xFF;
        if (painel != QLatin1String("Picture1"))
            c = 'a';   // the line lesson of the first load would take it
        f.Form_KeyPress(c);
        QCOMPARE(int(G().ColunaAtual), painel == QLatin1String("Picture1") ? 2 : 1);
    }

    // A whole line lesson typed into the window, accents by dead keys, followed through
    // the result window to the next lesson.
    void licaoInteiraComAcentos()
    {
        Fixture fx(216);
        Form1 f;
        f.show();
        const QString linha = QStringLiteral("O coração tem razões que a própria razão desconhece.");
        QCOMPARE(rotulo(f, "Label1_1")->text(), linha);
        QCOMPARE(rotulo(f, "LbLicao")->text(), QStringLiteral("216"));
        QCOMPARE(rotulo(f, "lbfase")->text(), QStringLiteral("3"));

        // First key in the wrong case: the message, nothing counted.
        digita(f, QStringLiteral("o"));
        QCOMPARE(fx.env.s.mensagens.size(), 1);
        QCOMPARE(rotulo(f, "LbToques")->text(), QStringLiteral("0"));

        digita(f, linha.left(6));   // "O cora"
        QCOMPARE(rotulo(f, "Label2_1")->text(), QStringLiteral("O cora"));
        digita(f, QStringLiteral("ç"));
        digita(f, QStringLiteral("ã"));
        QCOMPARE(rotulo(f, "Label2_1")->text(), QStringLiteral("O coraçã"));
        QCOMPARE(f.TeclaEsperada, QStringLiteral("o"));
        digita(f, linha.mid(8));
        // Where Enter is due, a wrong key shows the hint over the row's end.
        QWidget *dica = f.findChild<QWidget *>(QStringLiteral("Picture6"));
        QVERIFY(dica->isHidden());
        digita(f, QStringLiteral("\b"));
        QVERIFY(!dica->isHidden());
        QLabel *l1 = rotulo(f, "Label1_1");
        QCOMPARE(dica->geometry().right() + 1, l1->x() + l1->width());
        QCOMPARE(dica->geometry().bottom() + 1, l1->y());
        QCOMPARE(rotulo(f, "lbErros")->text(), QStringLiteral("1"));
        QCOMPARE(rotulo(f, "Label2_1")->text(), linha);   // Backspace took nothing back
        digita(f, QStringLiteral("\r"));
        QVERIFY(dica->isHidden());
        QCOMPARE(rotulo(f, "Label2_2")->text(), QString());
        QLabel *cursor = rotulo(f, "lbP");
        QCOMPARE(cursor->pos(), rotulo(f, "Label2_2")->pos());

        digita(f, linha + QChar(13) + linha + QChar(13) + linha);
        const int certos = (linha.size() + 1) * 4 - 1;
        QCOMPARE(rotulo(f, "lbAcertos")->text(), QString::number(certos));
        QCOMPARE(rotulo(f, "LbToques")->text(), QString::number(certos + 1));
        QCOMPARE(rotulo(f, "lbAproveitamento")->text(), QStringLiteral("99%"));
        QCOMPARE(cursor->x(), rotulo(f, "Label2_4")->x() + rotulo(f, "Label2_4")->width());

        QString janela;
        fx.env.s.acoesJanela.enqueue([&](QDialog *d) { janela = QString::fromLatin1(d->metaObject()->className()); });
        digita(f, QStringLiteral("\r"));
        QCOMPARE(janela, QStringLiteral("FrmRepetir"));
        QCOMPARE(fx.gravados, QList<int>{1});
        QCOMPARE(G().Alunos[1].LicaoAtual, qint16(217));
        QCOMPARE(G().AulaCorrente, qint16(217));
        QCOMPARE(rotulo(f, "Label1_1")->text(), QStringLiteral("Não vemos as coisas como elas são, mas como nós somos."));
        QCOMPARE(rotulo(f, "LbLicao")->text(), QStringLiteral("217"));
        QCOMPARE(rotulo(f, "lbAcertos")->text(), QStringLiteral("0"));
        QCOMPARE(rotulo(f, "lbTPM")->text(), QStringLiteral("0"));
        QCOMPARE(rotulo(f, "lbAproveitamento")->text(), QStringLiteral("0"));
        QCOMPARE(rotulo(f, "Label2_4")->text(), QString());
        QVERIFY(!f.Timer1->isActive() || !G().DigitacaoIniciada);
    }

    // The window paints the engine's colours: the rows right after a load, values below
    // the minimums in red (rows and cursor too, with the alert colours), the refresh.
    void coresNaJanela()
    {
        Fixture fx(1, 90, 60);
        G().AlertaLabel = true;
        Form1 f;
        f.show();
        auto cor = [&](const char *nome) { return rotulo(f, nome)->palette().color(QPalette::WindowText); };
        const QColor verdeClaro(0x00, 0xC0, 0x00), verde(0x00, 0x80, 0x00), vermelho(0xFF, 0x40, 0x11),
            cinza(0xC0, 0xC0, 0xC0);
        QCOMPARE(cor("Label2_1"), verdeClaro);
        QCOMPARE(cor("lbP"), verdeClaro);

        digita(f, QStringLiteral("a"));   // 60 / 0.35 * 1: fast enough, precision 100
        QCOMPARE(cor("lbTPM"), cinza);
        QCOMPARE(cor("lbAproveitamento"), cinza);
        QCOMPARE(cor("Label2_4"), verde);
        digita(f, QStringLiteral("x"));   // precision 50, below 90
        QCOMPARE(rotulo(f, "lbAproveitamento")->text(), QStringLiteral("50%"));
        QCOMPARE(cor("lbAproveitamento"), vermelho);
        QCOMPARE(cor("Label2_1"), vermelho);
        QCOMPARE(cor("lbP"), vermelho);

        fx.env.s.avancaMs(60000);         // one hit in a minute: 1, below 60
        f.Timer1_Timer();
        QCOMPARE(rotulo(f, "lbTPM")->text(), QStringLiteral("1"));
        QCOMPARE(cor("lbTPM"), vermelho);
    }

    // Keys press and release the drawn keys; Tab is a lesson key, not a focus move.
    void teclasDesenhadas()
    {
        Fixture fx(1);
        Form1 f;
        f.show();
        QTest::sendKeyEvent(QTest::Press, &f, Qt::Key_S, QStringLiteral("s"), Qt::NoModifier);
        QVERIFY(f.teclado->teclaBaixa(31));
        QTest::sendKeyEvent(QTest::Release, &f, Qt::Key_S, QStringLiteral("s"), Qt::NoModifier);
        QVERIFY(!f.teclado->teclaBaixa(31));
        QCOMPARE(G().Erros, qint16(1));
        QTest::keyClick(&f, Qt::Key_Tab);
        QCOMPARE(G().Erros, qint16(2));
    }

    // The window repaints small pieces of its background at every key: painted tile by
    // tile it gives the same pixels as painted whole.
    void fundoPorPartes()
    {
        Fixture fx(1);
        Form1 f;
        f.show();
        QImage inteira(f.size(), QImage::Format_RGB32);
        f.render(&inteira);
        QImage partes(f.size(), QImage::Format_RGB32);
        partes.fill(Qt::magenta);
        for (int y = 0; y < f.height(); y += 23)
            for (int x = 0; x < f.width(); x += 37)
                f.render(&partes, QPoint(x, y), QRegion(x, y, 37, 23));
        QCOMPARE(partes, inteira);
    }

    // Keys that arrive in a burst are judged in the order they came, whatever the drawn
    // keys' repaints let run in between.
    void rajadaEmOrdem()
    {
        Fixture fx(1);
        Form1 f;
        f.show();
        const QString linha = rotulo(f, "Label1_1")->text() + QChar(13);
        for (const QChar c : linha) {
            const int k = c == QChar(13) ? int(Qt::Key_Return) : c == QLatin1Char(' ') ? int(Qt::Key_Space)
                                                                  : Qt::Key_A + (c.unicode() - 'a');
            for (QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(&f, new QKeyEvent(tipo, k, Qt::NoModifier, QString(c)));
        }
        QCoreApplication::sendPostedEvents(&f);
        QTRY_COMPARE(int(G().LinhaAtual), 2);
        QCOMPARE(G().Erros, qint16(0));
        QCOMPARE(int(G().Acertos), int(linha.size()));
        QCOMPARE(rotulo(f, "Label2_1")->text() + QChar(13), linha);
    }

    // Delete, Insert, the arrows and the function keys type nothing (no error); Ctrl with a
    // letter types a control character, which is an error like any other wrong key.
    void teclasSemCaractere_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("erros");
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "\x7f" << 0;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "" << 0;
        QTest::newRow("insert") << int(Qt::Key_Insert) << 0 << "" << 0;
        QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << "" << 0;
        QTest::newRow("ctrl+b") << int(Qt::Key_B) << int(Qt::ControlModifier) << "\x02" << 1;
    }

    void teclasSemCaractere()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, texto);
        QFETCH(int, erros);
        Fixture fx(1);
        Form1 f;
        f.show();
        QTest::sendKeyEvent(QTest::Click, &f, Qt::Key(key), texto, Qt::KeyboardModifiers(mods));
        QCOMPARE(int(G().Erros), erros);
        QCOMPARE(int(G().Acertos), 0);
    }

    // Dead keys and AltGr press their drawn keys, with the events Qt sends under X
    // (ABNT2; the scan code is the X key code).
    void teclasMortasEAltGr()
    {
        Fixture fx(1);
        Form1 f;
        f.show();
        auto envia = [&](QEvent::Type tipo, int key, int mods, quint32 scan, const QString &texto) {
            QKeyEvent ev(tipo, key, Qt::KeyboardModifiers(mods), scan, 0, 0, texto);
            QApplication::sendEvent(&f, &ev);
        };
        envia(QEvent::KeyPress, Qt::Key_Dead_Acute, 0, 34, QString());
        QVERIFY(f.teclado->teclaBaixa(26));
        envia(QEvent::KeyRelease, Qt::Key_Dead_Acute, 0, 34, QString());
        QVERIFY(!f.teclado->teclaBaixa(26));
        QCOMPARE(G().Erros, qint16(0));   // the accent waits for its letter
        envia(QEvent::KeyPress, Qt::Key_AltGr, Qt::GroupSwitchModifier, 108, QString());
        QVERIFY(f.teclado->teclaBaixa(59) && f.teclado->teclaBaixa(56));
        envia(QEvent::KeyPress, Qt::Key_Slash, Qt::GroupSwitchModifier, 24, QStringLiteral("/"));
        QVERIFY(f.teclado->teclaBaixa(16));   // Q, the key struck
        QVERIFY(!f.teclado->teclaBaixa(53));
        // "´" then "/": both characters, two errors where "a" is due.
        QCOMPARE(G().Erros, qint16(2));
        envia(QEvent::KeyRelease, Qt::Key_AltGr, 0, 108, QString());
        envia(QEvent::KeyRelease, Qt::Key_Q, 0, 24, QStringLiteral("q"));
        for (int i : {16, 56, 59})
            QVERIFY(!f.teclado->teclaBaixa(i));
    }

    // Phase 4 begins with the keypad in place, so its first character is marked on it.
    void tecladoNumericoAntesDaMarca()
    {
        Fixture fx(252);
        Form1 f;
        G().AulaCorrente = 251;   // a timed lesson: the keypad stays as phase 3 left it
        f.CarregaAula(1);
        f.CarregaAula(251);
        QVERIFY(!f.numericoVisivel());
        G().AulaCorrente = 252;
        f.CarregaAula(252);
        QVERIFY(f.numericoVisivel());
        const teclado::Marcas marcada = f.teclado->marcas();
        f.Sinaliza(f.TeclaEsperada, true);
        QCOMPARE(f.teclado->marcas(), marcada);
    }

    void barra_data()
    {
        QTest::addColumn<int>("aula");
        QTest::addColumn<int>("guardada");
        QTest::addColumn<int>("botao");
        QTest::addColumn<bool>("duplo");
        QTest::addColumn<int>("aulaDepois");
        QTest::addColumn<QStringList>("sons");
        const QString c = QStringLiteral("click.wav"), e = QStringLiteral("erro.wav");
        QTest::newRow("Anterior na 1") << 1 << 5 << 0 << false << 1 << QStringList{e};
        QTest::newRow("Anterior") << 5 << 5 << 0 << false << 4 << QStringList{c};
        QTest::newRow("Anterior duplo volta duas") << 5 << 5 << 0 << true << 3 << QStringList{c, c};
        QTest::newRow("Proxima na guardada") << 5 << 5 << 1 << false << 5 << QStringList{e};
        QTest::newRow("Proxima abaixo") << 3 << 5 << 1 << false << 4 << QStringList{c};
        QTest::newRow("Proxima duplo") << 3 << 5 << 1 << true << 5 << QStringList{c, c};
        QTest::newRow("Reiniciar duplo age uma vez") << 5 << 5 << 6 << true << 5 << QStringList{c};
        QTest::newRow("Sobre sem som") << 5 << 5 << 2 << false << 5 << QStringList{};
        QTest::newRow("Ajuda sem som") << 5 << 5 << 4 << false << 5 << QStringList{};
    }
    void barra()
    {
        QFETCH(int, aula);
        QFETCH(int, guardada);
        QFETCH(int, botao);
        const int indice = botao;
        QFETCH(bool, duplo);
        QFETCH(int, aulaDepois);
        QFETCH(QStringList, sons);
        Fixture fx{qint16(guardada)};
        registraJanela(QStringLiteral("FrmSobre"), [] {
            auto *d = new QDialog;
            d->setObjectName(QStringLiteral("FrmSobre"));
            return d;
        });
        Form1 f;
        f.show();
        G().AulaCorrente = qint16(aula);
        f.CarregaAula(G().AulaCorrente);
        digita(f, QStringLiteral("as"));   // a started lesson: Reiniciar must start it again
        fx.env.s.sons.clear();
        QWidget *b = ::botao(f, indice);
        QTest::mouseClick(b, Qt::LeftButton);
        if (duplo) {
            // The second press of a double click arrives as a double-click event.
            const QPointF p = QPointF(b->rect().center());
            QMouseEvent dc(QEvent::MouseButtonDblClick, p, b->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
            QApplication::sendEvent(b, &dc);
            QTest::mouseRelease(b, Qt::LeftButton);
        }
        QCOMPARE(int(G().AulaCorrente), aulaDepois);
        QStringList tocados;
        for (const QString &s : std::as_const(fx.env.s.sons))
            tocados.append(QFileInfo(s).fileName());
        QCOMPARE(tocados, sons);
        QCOMPARE(G().Alunos[1].LicaoAtual, qint16(guardada));
        if (indice == 6 || aulaDepois != aula)
            QCOMPARE(G().Acertos, qint16(0));
        if (indice == 2)
            QCOMPARE(fx.env.s.janelasAbertas, QStringList{QStringLiteral("QDialog")});
        if (indice == 4)
            QCOMPARE(fx.env.s.documentosAbertos, QStringList{ArquivoAjuda()});
    }

    // Options: only a change of layout restarts the lesson; the marking follows MarcaTeclas.
    void opcoes_data()
    {
        QTest::addColumn<bool>("mudaLayout");
        QTest::addColumn<bool>("marca");
        QTest::addColumn<bool>("semAlerta");
        QTest::newRow("só som") << false << true << false;
        QTest::newRow("desliga marcação") << false << false << false;
        QTest::newRow("desliga cores de alerta") << false << true << true;
        QTest::newRow("muda para Portugal") << true << true << false;
    }
    void opcoes()
    {
        QFETCH(bool, mudaLayout);
        QFETCH(bool, marca);
        QFETCH(bool, semAlerta);
        Fixture fx(1);
        G().AlertaLabel = true;
        registraJanela(QStringLiteral("FrmOPC"), [] { return new QDialog; });
        Form1 f;
        f.show();
        digita(f, QStringLiteral("as"));
        const QString esperado = f.TeclaEsperada;
        fx.env.s.acoesJanela.enqueue([&](QDialog *) {
            G().SomAtivo = false;
            G().MarcaTeclas = marca;
            if (mudaLayout) {
                G().TecladoAbnt2 = false;
                G().TecladoPortugal = true;
            }
            if (semAlerta) {   // what the options window does to the open lesson
                G().AlertaLabel = false;
                executaAcao(QStringLiteral("Form1.AlertaDesligado"));
            }
        });
        f.ImgBt_Click(3);
        QCOMPARE(fx.env.s.sons.size(), 1);   // the click, before the window
        QCOMPARE(G().ColunaAtual, qint16(mudaLayout ? 1 : 3));
        QCOMPARE(G().Acertos, qint16(mudaLayout ? 0 : 2));
        QCOMPARE(f.TeclaEsperada, mudaLayout ? QStringLiteral("a") : esperado);
        QCOMPARE(f.teclado->Shape3->isHidden(), !marca);
        QCOMPARE(f.teclado->disposicao(), teclado::carregado(teclado::Opcoes::atuais()));
        // A reloaded lesson starts in the light green of the alert colours.
        const QColor linhas = mudaLayout ? QColor(0x00, 0xC0, 0x00) : QColor(0x00, 0x80, 0x00);
        QCOMPARE(rotulo(f, "Label2_1")->palette().color(QPalette::WindowText), linhas);
        QCOMPARE(rotulo(f, "lbP")->palette().color(QPalette::WindowText),
                 semAlerta ? QColor(0xFF, 0x80, 0x00) : linhas);
    }

    void sairEEsc_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Sair") << false;
        QTest::newRow("Esc") << true;
    }
    void sairEEsc()
    {
        QFETCH(bool, esc);
        Fixture fx(5, 92, 35);
        QStringList painel;
        registraAcao(QStringLiteral("FrmInicio.AtualizaPainel"),
                     [&] { painel << textoPainelPerfilSaida() << textoPainelAulaSaida(); });
        Form1 f;
        f.show();
        f.ImgBt_Click(0);   // the panel shows the lesson being worked, not the stored one
        if (esc)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            QTest::mouseClick(botao(f, 5), Qt::LeftButton);
        QVERIFY(!f.isVisible());
        if (esc)
            QVERIFY(painel.isEmpty());
        else
            QCOMPARE(painel, (QStringList{QStringLiteral("TPM: 35   -   Precisão: 92%"),
                                          QStringLiteral("Fase: 1   -    Lição: 4")}));
    }

    // The end of a lesson shared with the timed and game modes.
    void fimDeAula_data()
    {
        QTest::addColumn<int>("aula");
        QTest::addColumn<int>("guardada");
        QTest::addColumn<bool>("passou");
        QTest::addColumn<int>("janela");
        QTest::addColumn<QStringList>("abertas");
        QTest::addColumn<int>("aulaDepois");
        QTest::addColumn<int>("gravacoes");
        const int P = int(JanelaFim::Proxima), R2 = int(JanelaFim::Repetir2);
        QTest::newRow("nova fase") << 126 << 126 << true << P << QStringList{QStringLiteral("FrmFase")} << 127 << 1;
        QTest::newRow("proxima") << 10 << 10 << true << P << QStringList{QStringLiteral("FrmProxima")} << 11 << 1;
        QTest::newRow("refeita, divisa de fase") << 126 << 200 << true << P << QStringList{QStringLiteral("FrmProxima")} << 127 << 0;
        QTest::newRow("tempo esgotado") << 10 << 10 << false << R2 << QStringList{QStringLiteral("FrmRepetir2")} << 10 << 0;
        QTest::newRow("ultima") << 280 << 280 << true << P << QStringList{QStringLiteral("QDialog")} << 280 << 0;
    }
    void fimDeAula()
    {
        QFETCH(int, aula);
        QFETCH(int, guardada);
        QFETCH(bool, passou);
        QFETCH(int, janela);
        QFETCH(QStringList, abertas);
        QFETCH(int, aulaDepois);
        QFETCH(int, gravacoes);
        Fixture fx{qint16(guardada)};
        registraJanela(QStringLiteral("FrmSobre"), [] { return new QDialog; });
        Form1 f;
        G().AulaCorrente = qint16(aula);
        f.CarregaAula(G().AulaCorrente);
        f.FimDeAula(passou, JanelaFim(janela));
        QCOMPARE(fx.env.s.janelasAbertas, abertas);
        QCOMPARE(int(G().AulaCorrente), aulaDepois);
        QCOMPARE(fx.gravados.size(), gravacoes);
        if (aula == 280)
            QVERIFY(fx.env.s.ultimaMensagem().startsWith(QStringLiteral("Parabéns")));
    }
};

QTEST_MAIN(TstForm1)
#include "tst_form1.moc"

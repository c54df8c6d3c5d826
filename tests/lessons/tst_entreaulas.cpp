// The windows between lessons: the chain that "Entrar" and the lesson window drive, the
// keys and buttons of each window, what they leave in AulaCorrente, the phase texts and
// the result box.
#include "lessons/form1.h"
#include "lessons/frmbemvindo.h"
#include "lessons/frmdedos.h"
#include "lessons/frmdedostec.h"
#include "lessons/frmfase.h"
#include "lessons/frmproxima.h"
#include "lessons/frmrepetir.h"
#include "lessons/frmrepetir2.h"
#include "lessons/fundos.h"
#include "shell/globais.h"
#include "shell/twips.h"
#include "testsupport.h"

#include <QPointer>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Replaces the whole student list: index 0 holds an empty entry and the student sits at index 1,
// where AlunoAtual points. AulaCorrente is left alone, so a test that depends on it sets it
// separately. The defaults, 100 TPM and 95 %, are the minimums that the result tests count on.
void umAluno(qint16 licao, qint16 velMin = 100, qint16 precMin = 95)
{
    DadosAluno a;
    a.Codigo = QStringLiteral("c1");
    a.Nome = QStringLiteral("Ana");
    a.LicaoAtual = licao;
    a.VelocidadeMinima = velMin;
    a.PrecisaoMinima = precMin;
    G().Alunos = {DadosAluno{}, a};
    G().AlunoAtual = 1;
}

// The lesson window loaded in advance lives on between windows; each test starts without.
void descarregaForm1()
{
    // Form1Aberto is asked again after each delete, so the loop also clears several windows. It
    // ends only because a destroyed window is no longer reported as open.
    while (Form1 *f = Form1Aberto())
        delete f;
}

// The windows are built without a parent, so the caller has to take charge of the result. They
// read the globals while being constructed, so student, lesson and results must be set before the
// call. An unknown name gives a null pointer.
QDialog *criaPorNome(const QString &nome)
{
    if (nome == QLatin1String("FrmBemVindo")) return new FrmBemVindo;
    if (nome == QLatin1String("FrmDedos")) return new FrmDedos;
    if (nome == QLatin1String("FrmDedosTec")) return new FrmDedosTec;
    if (nome == QLatin1String("FrmFase")) return new FrmFase;
    if (nome == QLatin1String("FrmRepetir")) return new FrmRepetir;
    if (nome == QLatin1String("FrmProxima")) return new FrmProxima;
    if (nome == QLatin1String("FrmRepetir2")) return new FrmRepetir2;
    return nullptr;
}

// The click area that carries a painted caption.
QAbstractButton *botaoPintado(QWidget *janela, const QString &legenda)
{
    // The caption belongs to the background picture, so the button is recognised by its accessible
    // name, compared exactly, accents included. Hidden buttons are found too; a caller that wants
    // to click must check visibility itself.
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>())
        if (b->accessibleName() == legenda)
            return b;
    return nullptr;
}

// Every fully opaque pixel of a mark has its colour, and there is at least one.
bool marcaDaCor(const QPixmap &pm, const QColor &cor)
{
    // A fixed 32-bit format with alpha lets the transparency of each pixel be read whatever format
    // the pixmap had.
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int opacos = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The softened edges of a mark are partly transparent and blend towards other shades,
            // so they say nothing about its colour.
            if (c.alpha() < 255)
                continue;
            ++opacos;
            if (c.rgb() != cor.rgb())
                return false;
        }
    // Without this count an empty or fully transparent pixmap would pass for a mark of any colour.
    return opacos > 0;
}

// Result of a line lesson: minimums 100 TPM / 95 %, lesson 8 reached by the pass.
void resultado(qint16 vel, qint16 prec)
{
    // Student and current lesson are both 8, as after a pass in lesson 7. A window that offers to
    // repeat must therefore step back to 7, while going on or trying again leaves 8.
    umAluno(8);
    G().AulaCorrente = 8;
    G().VelocidadeObtida = vel;
    G().PrecisaoObtida = prec;
}

} // namespace

// The tests share the global state, so each one creates an AmbienteTeste first, then sets student
// and lesson, and only then builds a window. Reversing the last two steps would show a window made
// from stale values.
class TstEntreAulas : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every data row, once the locals of the test function are gone. A
    // lesson window that a test kept on the stack or in a smart pointer is thus already destroyed
    // and is not deleted twice.
    void cleanup() { descarregaForm1(); }

    void alunoNovoVeBoasVindasFaseEQuadros_data();
    void alunoNovoVeBoasVindasFaseEQuadros();
    void quadrosCarregamForm1UmaVez();
    void teclaAntecipadaNaoPrendeOModal();
    void fechamento_data();
    void fechamento();
    void textosDasFases_data();
    void textosDasFases();
    void faseSobreAJanelaDeLicao();
    void centradasNaTela_data();
    void centradasNaTela();
    void resultadoTabela_data();
    void resultadoTabela();
    void painelPassouTrocaSoOTexto();
    void proximaNomeiaALicao_data();
    void proximaNomeiaALicao();
    void tempoEsgotadoAbaixoDaBarra_data();
    void tempoEsgotadoAbaixoDaBarra();
    void botoesPintadosSobreOFundo_data();
    void botoesPintadosSobreOFundo();
    void quadroDedosColoridoPorDedo_data();
    void quadroDedosColoridoPorDedo();
    void arrastaPelaFaixaDeTitulo_data();
    void arrastaPelaFaixaDeTitulo();
};

// "Entrar" for a student who never started: welcome, phase 1, the two charts, then the
// lesson window on lesson 1 — even after another student worked in a later phase.
void TstEntreAulas::alunoNovoVeBoasVindasFaseEQuadros_data()
{
    QTest::addColumn<bool>("som");
    QTest::addColumn<qint16>("aulaAntes");
    // A lesson of 0 before the start stands for a fresh session; the other row starts from 230,
    // which must not leak into the new student's first phase.
    QTest::newRow("som ligado") << true << qint16(0);
    QTest::newRow("som desligado, outro aluno na fase 3") << false << qint16(230);
}

void TstEntreAulas::alunoNovoVeBoasVindasFaseEQuadros()
{
    QFETCH(bool, som);
    QFETCH(qint16, aulaAntes);
    AmbienteTeste env;
    umAluno(0);
    G().SomAtivo = som;
    G().AulaCorrente = aulaAntes;

    QStringList sonsNaBoasVindas, fase;
    QPoint posFase;
    // The guarded pointer turns null if the lesson window is destroyed, so the later checks also
    // prove that the window survived the closing of the phase window.
    QPointer<Form1> form1NaFase;
    // Actions are queued before the first window opens because the modal call returns only when
    // the chain is over. They are taken in opening order: this one for the welcome, the next for
    // the phase window that follows it.
    env.s.acoesJanela.enqueue([&](QDialog *j) {
        // Copied before the key is sent, so that the list holds what the welcome itself played and
        // nothing from the windows after it.
        sonsNaBoasVindas = env.s.sons;
        QTest::keyClick(j, Qt::Key_X);
    });
    env.s.acoesJanela.enqueue([&](QDialog *j) {
        // Texts, position and the lesson window are recorded here, while the phase window is still
        // open, and compared only after the modal call has returned.
        auto *f = qobject_cast<FrmFase *>(j);
        fase << f->Label6->text() << f->Label5->text() << f->Label1->text();
        posFase = f->pos();
        form1NaFase = Form1Aberto();
        QTest::keyClick(j, Qt::Key_Return);
    });
    svc().mostrarModal(new FrmBemVindo);

    QCOMPARE(sonsNaBoasVindas, som ? QStringList{env.caminho(QStringLiteral("login.wav"))} : QStringList{});
    QCOMPARE(G().AulaCorrente, qint16(1));
    QCOMPARE(fase, (QStringList{QStringLiteral("FASE 1"), QStringLiteral("FASE 1"), FrmFase::textoFase(1)}));
    // The phase window loaded the lesson window hidden, and covers it exactly.
    QVERIFY(form1NaFase);
    QVERIFY(!form1NaFase->isVisible());
    QCOMPARE(posFase, form1NaFase->pos());

    // Then the charts; the lesson window already loaded is the one that is kept.
    svc().mostrarModal(new FrmDedos);
    QCOMPARE(env.s.janelasAbertas,
             (QStringList{QStringLiteral("FrmBemVindo"), QStringLiteral("FrmFase"), QStringLiteral("FrmDedos"),
                          QStringLiteral("FrmDedosTec")}));
    QCOMPARE(Form1Aberto(), form1NaFase.data());
    QCOMPARE(G().AulaCorrente, qint16(1));
    // With sound on the count stays at the one greeting: neither the phase window nor the charts
    // may play another.
    QCOMPARE(env.s.sons.size(), som ? 1 : 0);
}

// Enter typed ahead reaches the finger chart while its activation lets waiting events
// through, before its modal loop starts: the chart closes (the next chart opens from its
// unload) and its modal loop ends at once instead of waiting for a hidden window.
void TstEntreAulas::teclaAntecipadaNaoPrendeOModal()
{
    AmbienteTeste env;
    umAluno(37);
    auto *dedos = new FrmDedos;
    // The event queue takes ownership of the posted event. It stays there until events are
    // processed, which puts the key ahead of the modal loop, as fast typing would.
    QCoreApplication::postEvent(dedos, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QTimer vigia;
    vigia.setSingleShot(true);
    // A loop that never ends would never reach the checks below, so the watchdog aborts the
    // program after 10 seconds instead of letting the run hang.
    connect(&vigia, &QTimer::timeout, [] { qFatal("the finger chart's modal loop never ended"); });
    vigia.start(10000);
    // Run directly and not through mostrarModal, so that the real modal loop is exercised. For the
    // same reason the finger chart is missing from the list of opened windows and only the second
    // chart appears there.
    dedos->exec();
    vigia.stop();
    QVERIFY(dedos->isHidden());
    QCOMPARE(env.s.janelasAbertas, QStringList{QStringLiteral("FrmDedosTec")});
    delete dedos;
}

void TstEntreAulas::quadrosCarregamForm1UmaVez()
{
    AmbienteTeste env;
    umAluno(37);
    G().SomAtivo = true;

    QPointer<Form1> carregado;
    // Starts as true so that the test fails if the queued action never runs.
    bool visivel = true;
    env.s.acoesJanela.enqueue([&](QDialog *j) {
        carregado = Form1Aberto();
        visivel = carregado && carregado->isVisible();
        // The chart closes on a click anywhere; the point is close to a corner merely to show that
        // no particular spot is needed.
        QTest::mouseClick(j, Qt::LeftButton, {}, QPoint(20, 20));
    });
    svc().mostrarModal(new FrmDedos);

    QVERIFY(carregado);
    QVERIFY(!visivel);
    QCOMPARE(G().AulaCorrente, qint16(37));  // the lesson window's load ran
    QCOMPARE(env.s.janelasAbertas, (QStringList{QStringLiteral("FrmDedos"), QStringLiteral("FrmDedosTec")}));
    QVERIFY(env.s.sons.isEmpty());  // the start screen plays the greeting on this path

    // A second entry finds the window already loaded and does not load another.
    G().AulaCorrente = 12;
    // 12 serves as a marker: loading another lesson window would set the lesson back to the
    // student's 37, so finding 12 afterwards shows that no second load took place.
    svc().mostrarModal(new FrmDedos);
    QCOMPARE(Form1Aberto(), carregado.data());
    QCOMPARE(G().AulaCorrente, qint16(12));
}

// Which key or click closes which window, and what it leaves in AulaCorrente.
// acao: "tecla:<Qt key>", "botao:<painted caption>", "rotulo:<objectName>", "fundo".
void TstEntreAulas::fechamento_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<bool>("passou");  // result window: both minimums met
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("fecha");
    // Offset added to the starting lesson 8: 0 leaves it at 8, and -1, used by the rows that
    // repeat a passed lesson, leaves 7.
    QTest::addColumn<int>("mudaAula");

    // The key code is written as a decimal number after the prefix, so keys, buttons and labels
    // can share one text column; the test turns it back into a key.
    const QString esc = QStringLiteral("tecla:%1").arg(int(Qt::Key_Escape));
    const QString enter = QStringLiteral("tecla:%1").arg(int(Qt::Key_Return));
    const QString espaco = QStringLiteral("tecla:%1").arg(int(Qt::Key_Space));
    const QString letra = QStringLiteral("tecla:%1").arg(int(Qt::Key_A));
    const QString f5 = QStringLiteral("tecla:%1").arg(int(Qt::Key_F5));

    QTest::newRow("boas-vindas: qualquer tecla") << "FrmBemVindo" << false << f5 << true << 0;
    QTest::newRow("boas-vindas: clique na linha pintada")
        << "FrmBemVindo" << false << "botao:PRESSIONE QUALQUER TECLA PARA CONTINUAR" << true << 0;
    QTest::newRow("boas-vindas: clique fora dela") << "FrmBemVindo" << false << "fundo" << false << 0;
    QTest::newRow("dedos: tecla") << "FrmDedos" << false << letra << true << 0;
    QTest::newRow("dedos: clique") << "FrmDedos" << false << "fundo" << true << 0;
    QTest::newRow("dedos-teclas: tecla") << "FrmDedosTec" << false << letra << true << 0;
    QTest::newRow("dedos-teclas: clique") << "FrmDedosTec" << false << "fundo" << true << 0;
    QTest::newRow("fase: Esc") << "FrmFase" << false << esc << true << 0;
    QTest::newRow("fase: Enter") << "FrmFase" << false << enter << true << 0;
    QTest::newRow("fase: espaço") << "FrmFase" << false << espaco << true << 0;
    // Phase and result windows ignore ordinary letters, so that someone still typing as the window
    // appears does not dismiss it unread. The welcome and the charts, by contrast, close on any
    // key.
    QTest::newRow("fase: letra") << "FrmFase" << false << letra << false << 0;
    QTest::newRow("fase: clique no texto") << "FrmFase" << false << "rotulo:Label1" << true << 0;
    QTest::newRow("fase: clique ao lado") << "FrmFase" << false << "fundo" << false << 0;
    QTest::newRow("resultado, falhou: espaço") << "FrmRepetir" << false << espaco << true << 0;
    QTest::newRow("resultado, falhou: Esc") << "FrmRepetir" << false << esc << true << 0;
    QTest::newRow("resultado, falhou: letra") << "FrmRepetir" << false << letra << false << 0;
    QTest::newRow("resultado, falhou: tentar") << "FrmRepetir" << false << "botao:TENTAR NOVAMENTE" << true << 0;
    QTest::newRow("resultado, passou: Enter") << "FrmRepetir" << true << enter << true << 0;
    QTest::newRow("resultado, passou: próxima") << "FrmRepetir" << true << "botao:PRÓXIMA LIÇÃO" << true << 0;
    // The pass has already moved the lesson on to 8, so repeating means going back one. After a
    // failure there was no advance, and trying again keeps the number.
    QTest::newRow("resultado, passou: repetir") << "FrmRepetir" << true << "botao:REPETIR LIÇÃO" << true << -1;
    QTest::newRow("próxima: Enter") << "FrmProxima" << true << enter << true << 0;
    QTest::newRow("próxima: letra") << "FrmProxima" << true << letra << false << 0;
    QTest::newRow("próxima: próxima") << "FrmProxima" << true << "botao:PRÓXIMA LIÇÃO" << true << 0;
    QTest::newRow("próxima: repetir") << "FrmProxima" << true << "botao:REPETIR LIÇÃO" << true << -1;
    QTest::newRow("tempo esgotado: espaço") << "FrmRepetir2" << false << espaco << true << 0;
    QTest::newRow("tempo esgotado: letra") << "FrmRepetir2" << false << letra << false << 0;
    QTest::newRow("tempo esgotado: repetir exercício")
        << "FrmRepetir2" << false << "botao:REPETIR EXERCÍCIO" << true << 0;
}

void TstEntreAulas::fechamento()
{
    QFETCH(QString, janela);
    QFETCH(bool, passou);
    QFETCH(QString, acao);
    QFETCH(bool, fecha);
    QFETCH(int, mudaAula);
    AmbienteTeste env;
    // Accuracy is 97 in both cases, above the 95 required, so speed alone decides: 120 passes and
    // 80 fails against the minimum of 100.
    resultado(passou ? 120 : 80, 97);

    // Starts as true, so a row that expects the window to close fails if the action is never run.
    bool aberta = true;
    bool achou = true;
    qint16 aulaAoFechar = 0;
    env.s.acoesJanela.enqueue([&](QDialog *j) {
        if (acao.startsWith(QLatin1String("tecla:"))) {
            // The prefixes are cut off by length: 6 characters for "tecla:" and "botao:", 7 for
            // "rotulo:". A new prefix needs its own length here.
            QTest::keyClick(j, Qt::Key(acao.mid(6).toInt()));
        } else if (acao.startsWith(QLatin1String("botao:"))) {
            QAbstractButton *b = botaoPintado(j, acao.mid(6));
            // The result window holds the buttons of both outcomes, so finding one is not enough:
            // it must also be on show for this outcome, or the click would prove nothing.
            achou = b && b->isVisibleTo(j);
            if (achou)
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        } else if (acao.startsWith(QLatin1String("rotulo:"))) {
            auto *l = j->findChild<QLabel *>(acao.mid(7));
            achou = l != nullptr;
            if (achou)
                QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center());
        } else {
            // The window's own ground, at its lower left corner (no control lies there).
            QTest::mouseClick(j, Qt::LeftButton, {}, QPoint(8, j->height() - 8));
        }
        // Read straight after the input, inside the action, because by the time the modal call
        // returns the window has gone whatever the input did.
        aberta = j->isVisible();
        aulaAoFechar = G().AulaCorrente;
    });
    // Windows opened by the closing (phase after welcome, second chart) just close.
    svc().mostrarModal(criaPorNome(janela));

    QVERIFY2(achou, qPrintable(acao));
    QCOMPARE(aberta, !fecha);
    // The welcome is left out because its closing starts the chain that loads the lesson window,
    // and that load sets the lesson itself. alunoNovoVeBoasVindasFaseEQuadros covers that value.
    if (janela != QLatin1String("FrmBemVindo"))
        QCOMPARE(aulaAoFechar, qint16(8 + mudaAula));
}

void TstEntreAulas::textosDasFases_data()
{
    QTest::addColumn<qint16>("aula");
    QTest::addColumn<int>("fase");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("quebras");  // carriage returns in the text

    // Beginning and end are compared to the letter, including spaces before a line break, so any
    // edit of a phase text has to be repeated here together with its count of breaks.
    QTest::newRow("fase 1") << qint16(1) << 1
                            << QStringLiteral("Nesta fase você conhecerá a posição das letras do teclado alfabético.\r\r"
                                              "Passaremos pelas quarto linhas de teclas")
                            << QStringLiteral("fazem parte dos exercícios.\r\r\rNão se esqueça: \r\r1) Utilizar os dedos "
                                              "corretos para cada tecla\r2) Não olhar para o teclado")
                            << 15;
    // 127 is the first lesson of phase 2, so this row also checks the boundary between the first
    // two phases.
    QTest::newRow("fase 2") << qint16(127) << 2
                            << QStringLiteral("Parabéns por ter concluído a Fase 1. Isto significa")
                            << QStringLiteral("permite navegar por todas as lições que você já concluiu") << 6;
    QTest::newRow("fase 3") << qint16(205) << 3
                            << QStringLiteral("Nesta fase você irá trabalhar na contrução de palavras, frases e orações.\r\r"
                                              "É o primeiro")
                            << QStringLiteral("o acento 'til' e em seguida o 'a (letra acentuada).\r\rNão tenha pressa, "
                                              "não se preocupe se terá que repetir a lição, concentre-se apenas em "
                                              "digitar corretamente, passe para as próximas lições naturalmente")
                            << 6;
    QTest::newRow("fase 4") << qint16(280) << 4
                            << QStringLiteral("Primeiro contato com o teclado numérico\r\rOs números que se encontram")
                            << QStringLiteral("muitos números. \rEles são mais utilizados para inserção de pequenas "
                                              "extensões numéricas de datas.\r\rCertifique se a tecla 'Num Lock' está "
                                              "ativada.\r\rObserve como o dedo mínimo assume as teclas Enter, + e -. \r\r"
                                              "Nos exercícios seguintes você usará a barra de espaço para separar as "
                                              "seqüências e Enter no final de cada linha, mas, em tempo de digitação "
                                              "normal, o Enter será muito utilizado.")
                            << 9;
}

void TstEntreAulas::textosDasFases()
{
    QFETCH(qint16, aula);
    QFETCH(int, fase);
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(int, quebras);
    AmbienteTeste env;
    umAluno(aula);
    G().AulaCorrente = aula;

    // The phase is worked out from AulaCorrente during construction, so the labels can be read
    // without showing the window.
    FrmFase f;
    const QString t = f.Label1->text();
    QVERIFY2(t.startsWith(inicio), qPrintable(t.left(inicio.size())));
    QVERIFY2(t.endsWith(fim), qPrintable(t.right(fim.size())));
    // The two ends say nothing about the middle of a text; counting the carriage returns catches a
    // paragraph lost or added there.
    QCOMPARE(int(t.count(QChar(13))), quebras);
    QVERIFY(!t.contains(QLatin1Char('\n')));
    QCOMPARE(f.Label3->text(), t);  // the shadow
    QCOMPARE(f.Label6->text(), QStringLiteral("FASE %1").arg(fase));
    QCOMPARE(f.Label5->text(), f.Label6->text());
}

// After a pass from 126 to 127 the lesson window shows phase 2 exactly over itself.
void TstEntreAulas::faseSobreAJanelaDeLicao()
{
    AmbienteTeste env;
    umAluno(126);
    Form1 licao;
    // Moved to an odd spot before the phase window is built, so that a window centred on the
    // screen could not match by chance.
    licao.move(31, 47);
    // Set after the lesson window exists, because loading one takes the lesson from the student,
    // here 126, and would overwrite 127.
    G().AulaCorrente = 127;
    FrmFase f(&licao);
    QCOMPARE(f.pos(), QPoint(31, 47));
    QCOMPARE(f.size(), licao.size());
    QCOMPARE(f.Label6->text(), QStringLiteral("FASE 2"));
    QCOMPARE(f.Label1->text(), FrmFase::textoFase(2));
}

// The welcome, the two charts and the result box centre themselves on the screen at
// their size in twips.
void TstEntreAulas::centradasNaTela_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("tamanho");
    QTest::newRow("boas-vindas") << "FrmBemVindo" << 96 << QSize(800, 600);
    QTest::newRow("posição dos dedos") << "FrmDedos" << 96 << QSize(800, 600);
    // The same size in twips gives more pixels at a higher resolution: 800 x 120 / 96 = 1000 and
    // 600 x 120 / 96 = 750.
    QTest::newRow("dedos e teclas, 120 dpi") << "FrmDedosTec" << 120 << QSize(1000, 750);
    QTest::newRow("resultado") << "FrmRepetir" << 96 << QSize(479, 286);
}

void TstEntreAulas::centradasNaTela()
{
    QFETCH(QString, janela);
    QFETCH(int, dpi);
    QFETCH(QSize, tamanho);
    AmbienteTeste env;
    // Resolution and screen must be in place before the window is constructed, since it takes size
    // and position then and is never shown here.
    env.s.dpi = dpi;
    env.s.tela = QRect(0, 0, 1280, 1024);
    resultado(80, 80);
    std::unique_ptr<QDialog> j(criaPorNome(janela));
    QCOMPARE(j->size(), tamanho);
    // Integer division drops the half pixel: the result box, 479 wide, lands at x = 801 / 2 = 400,
    // and at y = 738 / 2 = 369.
    QCOMPARE(j->pos(), QPoint((1280 - tamanho.width()) / 2, (1024 - tamanho.height()) / 2));
}

void TstEntreAulas::resultadoTabela_data()
{
    QTest::addColumn<qint16>("vel");
    QTest::addColumn<qint16>("prec");
    QTest::addColumn<bool>("velOk");
    QTest::addColumn<bool>("precOk");
    QTest::addColumn<bool>("dica");
    QTest::addColumn<bool>("passou");
    // minimums: 100 TPM, 95 %
    QTest::newRow("iguais aos mínimos") << qint16(100) << qint16(95) << true << true << false << true;
    // The hint needs both speed above twice the minimum and accuracy more than 4 points below it:
    // 201 > 200 and 90 < 91. The next two rows miss one condition by a single step, with 200 and
    // with 91, and show no hint.
    QTest::newRow("rápido e descuidado") << qint16(201) << qint16(90) << true << false << true << false;
    QTest::newRow("exatamente o dobro") << qint16(200) << qint16(90) << true << false << false << false;
    QTest::newRow("precisão mínimo - 4") << qint16(201) << qint16(91) << true << false << false << false;
    QTest::newRow("lento") << qint16(99) << qint16(100) << false << true << false << false;
    QTest::newRow("abaixo nos dois") << qint16(40) << qint16(50) << false << false << false << false;
}

void TstEntreAulas::resultadoTabela()
{
    QFETCH(qint16, vel);
    QFETCH(qint16, prec);
    QFETCH(bool, velOk);
    QFETCH(bool, precOk);
    QFETCH(bool, dica);
    QFETCH(bool, passou);
    AmbienteTeste env;
    resultado(vel, prec);

    FrmRepetir r;
    QCOMPARE(r.Label3[6]->text(), QStringLiteral("100 TPM"));
    QCOMPARE(r.Label3[5]->text(), QStringLiteral("95%"));
    QCOMPARE(r.Label3[4]->text(), QStringLiteral("%1 TPM").arg(vel));
    QCOMPARE(r.Label3[3]->text(), QStringLiteral("%1%").arg(prec));
    // The label must be reachable by its object name too, and be the very same widget as the array
    // element.
    QCOMPARE(r.findChild<QLabel *>(QStringLiteral("Label3_4")), r.Label3[4]);

    // A blue tick where the minimum is met, a red cross where it is not.
    const QColor azul(0x15, 0x4F, 0xE0), vermelho(0xFF, 0x40, 0x11);
    QVERIFY(marcaDaCor(r.ImgV->pixmap(), velOk ? azul : vermelho));
    QVERIFY(marcaDaCor(r.ImgP->pixmap(), precOk ? azul : vermelho));
    QCOMPARE(r.ImgV->accessibleName(), velOk ? QStringLiteral("certo") : QStringLiteral("errado"));
    QCOMPARE(r.ImgP->accessibleName(), precOk ? QStringLiteral("certo") : QStringLiteral("errado"));

    // The window is never shown, so isVisible would be false for everything; isVisibleTo tells
    // what would appear once it is.
    QCOMPARE(r.Picture1->isVisibleTo(&r), dica);
    QCOMPARE(r.Picture2->isVisibleTo(&r), passou);
    if (passou)
        QCOMPARE(r.Label1->text(), QStringLiteral("Fase: 1      Lição nº 8"));
    // The pass panel covers "TENTAR NOVAMENTE".
    QVERIFY(r.Picture2->geometry().contains(r.Image2->geometry()));
}

void TstEntreAulas::painelPassouTrocaSoOTexto()
{
    AmbienteTeste env;
    resultado(150, 99);
    // Overrides the 8 set by resultado before the window is built, so the panel has to work out
    // phase 2 for lesson 127.
    G().AulaCorrente = 127;

    bool aberta = false;
    QString texto, textoAposCliqueNoTexto;
    env.s.acoesJanela.enqueue([&](QDialog *j) {
        auto *r = qobject_cast<FrmRepetir *>(j);
        // Hits the bare ground of the pass panel, which swaps the text but must neither close the
        // window nor change the lesson.
        QTest::mouseClick(r->Picture2, Qt::LeftButton, {}, QPoint(5, 5));
        texto = r->Label1->text();
        aberta = r->isVisible();
        // The marker text shows whether a click on the label is handled like one on the panel: if
        // it were, the preparation message would replace the "x".
        r->Label1->setText(QStringLiteral("x"));
        QTest::mouseClick(r->Label1, Qt::LeftButton, {}, r->Label1->rect().center());
        textoAposCliqueNoTexto = r->Label1->text();
    });
    svc().mostrarModal(new FrmRepetir);
    QCOMPARE(texto, QStringLiteral("Prepare-se para aula nº 127\rFase: 2\r"));
    QVERIFY(aberta);
    QCOMPARE(textoAposCliqueNoTexto, QStringLiteral("x"));
    QCOMPARE(G().AulaCorrente, qint16(127));
}

void TstEntreAulas::proximaNomeiaALicao_data()
{
    QTest::addColumn<qint16>("aula");
    QTest::addColumn<QString>("texto");
    QTest::newRow("fase 1") << qint16(9) << QStringLiteral("Fase  1      LIÇÃO   9");
    QTest::newRow("fase 4") << qint16(260) << QStringLiteral("Fase  4      LIÇÃO   260");
}

void TstEntreAulas::proximaNomeiaALicao()
{
    QFETCH(qint16, aula);
    QFETCH(QString, texto);
    AmbienteTeste env;
    umAluno(aula);
    G().AulaCorrente = aula;
    env.s.tela = QRect(0, 0, 1280, 1024);

    FrmProxima p;
    QCOMPARE(p.Label4->text(), QStringLiteral("Próxima aula:"));
    QCOMPARE(p.Label1->text(), texto);
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel and the window measures 479 x 194.
    QCOMPARE(p.size(), QSize(Tw(7185), Tw(2910)));
    // Centred across, somewhat above the middle.
    QCOMPARE(p.x(), (1280 - p.width()) / 2);
    // With a height of 194 this gives 512 - 129.33 = 382.67, rounded to 383, whereas exact
    // centring would give 415.
    QCOMPARE(p.y(), qRound(512 - p.height() / 1.5));
}

void TstEntreAulas::tempoEsgotadoAbaixoDaBarra_data()
{
    QTest::addColumn<bool>("comForm1");
    QTest::newRow("janela de lição deslocada") << true;
    QTest::newRow("sem janela de lição") << false;
}

void TstEntreAulas::tempoEsgotadoAbaixoDaBarra()
{
    QFETCH(bool, comForm1);
    AmbienteTeste env;
    umAluno(20);
    std::unique_ptr<Form1> licao;
    // Without a lesson window the top is that of one 9000 twips high centred on a 768 pixel
    // screen: (768 - 600) / 2 = 84 at 96 dpi. Adding the toolbar's 75 and 92 pixels puts the box
    // at 251; with the window moved to 13 it is 180.
    int topoLicao = (768 - Tw(9000)) / 2;
    if (comForm1) {
        licao = std::make_unique<Form1>();
        licao->move(10, 13);
        topoLicao = 13;
    }
    // The pointer is null in the row without a lesson window. As t is declared after licao it is
    // destroyed first, while the window it was given still exists.
    FrmRepetir2 t(licao.get());
    QCOMPARE(t.size(), QSize(Tw(7185), Tw(2910)));
    // Across, the box follows the screen and not the lesson window, which was moved to x = 10.
    QCOMPARE(t.x(), (1024 - t.width()) / 2);
    // The toolbar's "Anterior" lies at 1125 twips and is 1380 wide.
    QCOMPARE(t.y(), topoLicao + Tw(1125) + Tw(1380));
}

// Every painted button is a click area named by its caption, lying inside its window
// over something painted (not over a flat ground).
void TstEntreAulas::botoesPintadosSobreOFundo_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QStringList>("legendas");
    QTest::newRow("boas-vindas") << "FrmBemVindo" << QStringList{QStringLiteral("PRESSIONE QUALQUER TECLA PARA CONTINUAR")};
    QTest::newRow("resultado") << "FrmRepetir"
                               << QStringList{QStringLiteral("TENTAR NOVAMENTE"), QStringLiteral("REPETIR LIÇÃO"),
                                              QStringLiteral("PRÓXIMA LIÇÃO")};
    QTest::newRow("próxima") << "FrmProxima"
                             << QStringList{QStringLiteral("REPETIR LIÇÃO"), QStringLiteral("PRÓXIMA LIÇÃO")};
    QTest::newRow("tempo esgotado") << "FrmRepetir2" << QStringList{QStringLiteral("REPETIR EXERCÍCIO")};
}

void TstEntreAulas::botoesPintadosSobreOFundo()
{
    QFETCH(QString, janela);
    QFETCH(QStringList, legendas);
    AmbienteTeste env;
    resultado(150, 99);  // the pass panel shows its buttons

    std::unique_ptr<QDialog> j(criaPorNome(janela));
    j->show();
    const QImage tela = j->grab().toImage();
    for (const QString &legenda : legendas) {
        // Found even when covered: "TENTAR NOVAMENTE" lies under the pass panel here, and the
        // pixels sampled below are then those of the panel.
        QAbstractButton *b = botaoPintado(j.get(), legenda);
        QVERIFY2(b, qPrintable(legenda));
        // A button with focus would swallow Space and Enter, which the windows handle themselves.
        QVERIFY(b->focusPolicy() == Qt::NoFocus);
        // Buttons may sit inside a panel, so their corner is converted to window coordinates
        // before it is compared with the window or used on the captured image.
        const QRect r(b->mapTo(j.get(), QPoint(0, 0)), b->size());
        QVERIFY2(j->rect().contains(r), qPrintable(legenda));
        QSet<QRgb> cores;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                cores.insert(tela.pixel(x, y));
        // A flat ground would yield a single colour; lettering with softened edges yields many.
        // Every second pixel in each direction is enough to tell them apart.
        QVERIFY2(cores.size() > 8, qPrintable(legenda));
    }
    j->hide();
}

// The finger-to-key chart colours each key by the finger that strikes it.
void TstEntreAulas::quadroDedosColoridoPorDedo_data()
{
    QTest::addColumn<QString>("tecla");
    // Fingers are numbered from the left little finger, 1, across both hands to the right little
    // finger, 8, so 4 and 5 are the index fingers; 0 stands for the thumbs.
    QTest::addColumn<int>("dedo");
    QTest::newRow("Q mínimo esquerdo") << "Q" << 1;
    QTest::newRow("S anelar esquerdo") << "S" << 2;
    QTest::newRow("3 médio esquerdo") << "3" << 3;
    QTest::newRow("F indicador esquerdo") << "F" << 4;
    QTest::newRow("B indicador esquerdo") << "B" << 4;
    QTest::newRow("Y indicador direito") << "Y" << 5;
    QTest::newRow("M indicador direito") << "M" << 5;
    QTest::newRow("vírgula médio direito") << "," << 6;
    QTest::newRow("O anelar direito") << "O" << 7;
    QTest::newRow("Ç mínimo direito") << QStringLiteral("Ç") << 8;
    QTest::newRow("ponto e vírgula mínimo direito") << ";" << 8;
    QTest::newRow("Enter mínimo direito") << "\r" << 8;
    QTest::newRow("espaço polegares") << " " << 0;
}

void TstEntreAulas::quadroDedosColoridoPorDedo()
{
    QFETCH(QString, tecla);
    QFETCH(int, dedo);
    AmbienteTeste env;
    const QChar c = tecla.at(0);
    QCOMPARE(fundos::dedoDaTecla(c), dedo);

    const QSize tam(800, 600);
    const QImage img = fundos::dedosTec(tam);
    // The rectangle fits the picture only if both are asked for the same size.
    const QRect r = fundos::teclaNoQuadro(c, tam);
    QVERIFY(!r.isEmpty());
    // The centre pixel must show the finger's colour, so a key's lettering has to keep clear of
    // its middle.
    QCOMPARE(img.pixelColor(r.center()).rgb(), fundos::corDedo(dedo).rgb());
    // No other key of the chart covers part of this one.
    for (const QChar outra : QStringLiteral("1234567890QWERTYUIOPASDFGHJKLÇZXCVBNM,.;\r ")) {
        if (outra != c)
            QVERIFY2(!r.intersects(fundos::teclaNoQuadro(outra, tam)), qPrintable(QString(outra)));
    }
    // Fingers of the two hands never share a colour.
    for (int outro = 1; outro <= 8; ++outro)
        if (outro != dedo)
            QVERIFY(fundos::corDedo(outro) != fundos::corDedo(dedo));
}

void TstEntreAulas::arrastaPelaFaixaDeTitulo_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("faixa");
    QTest::newRow("resultado") << "FrmRepetir" << "Image1";
    QTest::newRow("próxima") << "FrmProxima" << "Image3";
    QTest::newRow("tempo esgotado") << "FrmRepetir2" << "Image1";
}

void TstEntreAulas::arrastaPelaFaixaDeTitulo()
{
    QFETCH(QString, janela);
    QFETCH(QString, faixa);
    AmbienteTeste env;
    resultado(80, 80);
    std::unique_ptr<QDialog> j(criaPorNome(janela));
    j->show();
    auto *banda = j->findChild<QWidget *>(faixa);
    QVERIFY(banda);
    const QPoint antes = j->pos();
    const QPoint de(40, 10);
    // The press fixes the point by which the window is held; it is given in the coordinates of the
    // title band.
    QTest::mousePress(banda, Qt::LeftButton, {}, de);
    const QPoint para = de + QPoint(25, 18);
    // A move event names no button of its own; that the left one is held is told by the second
    // button argument. Building the event by hand controls this state exactly.
    QMouseEvent mov(QEvent::MouseMove, QPointF(para), QPointF(banda->mapToGlobal(para)), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    // Sent and not posted, so it is handled before the next line reads the position.
    QApplication::sendEvent(banda, &mov);
    QCOMPARE(j->pos(), antes + QPoint(25, 18));
    // Moving without the button held does nothing.
    QMouseEvent solto(QEvent::MouseMove, QPointF(para), QPointF(banda->mapToGlobal(para) + QPoint(50, 50)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // No release was sent, so the window must go by the buttons stated in the event and not by the
    // remembered press. The target lies 50 pixels further on, which would show if it followed.
    QApplication::sendEvent(banda, &solto);
    QCOMPARE(j->pos(), antes + QPoint(25, 18));
    j->hide();
}

// The widgets need a full QApplication, which this macro creates. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TstEntreAulas)
#include "tst_entreaulas.moc"

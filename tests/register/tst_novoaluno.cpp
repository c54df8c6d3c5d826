// The profile window: its two drawn sliders, the checks of a new student, the profile
// mode and a write that fails.
#include "fixturainicio.h"
#include "register/frmnovoaluno.h"
#include "shell/aleatorio.h"
#include "shell/codifica.h"
#include "shell/texto.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// The profile window over an open start screen, as the menu opens it.
std::unique_ptr<FrmNovoAluno> abreNovo(const QString &modo)
{
    // The mode has to be in place before the window is built. The name is cleared so that an empty
    // one afterwards means that no student was added, which the refusal, failure and Esc tests
    // check.
    G().ModoCadastro = modo;
    G().NovoAlunoNome.clear();
    // The caller owns the window through the unique_ptr. The tests declare it after their
    // TelaInicio, so it is destroyed before the start screen it was opened over.
    auto f = std::make_unique<FrmNovoAluno>(FrmInicio::atual());
    f->show();
    return f;
}
} // namespace

// Covers the profile window from its position arithmetic up to what reaches the register. Most
// tests open it with abreNovo and then drive its handlers directly or through real key and mouse
// events; perfilMantemNomeEValores instead goes through the start screen's own button, because the
// password prompt comes before the window there.
class TstNovoAluno : public QObject {
    Q_OBJECT
private slots:
    void posicoes_data();
    void posicoes();
    void arrasto_data();
    void arrasto();
    void arrastoComMouse();
    void novoComValoresPadrao();
    void nomeRecusado_data();
    void nomeRecusado();
    void senha_data();
    void senha();
    void perfilMantemNomeEValores();
    void falhaAoGravarPrimeiroAluno_data();
    void falhaAoGravarPrimeiroAluno();
    void escCancela();
    void dicaTocaBip_data();
    void dicaTocaBip();
    void fundoSobAsCaixas();
};

void TstNovoAluno::posicoes_data()
{
    QTest::addColumn<bool>("velocidade");
    QTest::addColumn<int>("valor");
    QTest::addColumn<double>("L");   // the leftmost thumb position for it; 0 = none
    QTest::newRow("speed 130") << true << 130 << 697.0;
    // Valid positions begin at 1, which leaves 0 free to mean that a value has no place on the
    // track. One step lower, 76 already gives 0.
    QTest::newRow("speed 77 is the lowest") << true << 77 << 1.0;
    QTest::newRow("speed 76 cannot be placed") << true << 76 << 0.0;
    QTest::newRow("speed 317 cannot be placed") << true << 317 << 0.0;
    QTest::newRow("precision 95") << false << 95 << 2183.0;
    // The value has a position although no drag ends there: dragging fully left stops at 40, and
    // the label reads 80% there too.
    QTest::newRow("precision 80 left of the drag range") << false << 80 << 1.0;
    QTest::newRow("precision 102 cannot be placed") << false << 102 << 0.0;
}

void TstNovoAluno::posicoes()
{
    QFETCH(bool, velocidade);
    QFETCH(int, valor);
    QFETCH(double, L);
    QCOMPARE(velocidade ? deslizante::posicaoVelocidade(valor) : deslizante::posicaoPrecisao(valor), L);
    // Checks the upper edge from inside. Speed 316 and precision 101 still have a place, while the
    // rows for 317 and 102 expect 0.
    if (velocidade)
        QVERIFY(deslizante::posicaoVelocidade(316) > 0);
    else
        QVERIFY(deslizante::posicaoPrecisao(101) > 0);
}

void TstNovoAluno::arrasto_data()
{
    QTest::addColumn<bool>("velocidade");
    QTest::addColumn<double>("x");      // pointer within the thumb, twips
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<double>("L");
    // A pointer at -9000 or 9000 lies far beyond either track, so these rows show the stops at
    // both ends: 30 and 2940 for speed, 40 and 2930 for precision.
    QTest::newRow("speed leftmost") << true << -9000.0 << "80 toques" << 30.0;
    QTest::newRow("speed rightmost") << true << 9000.0 << "300 toques" << 2940.0;
    // posicoes places 130 at 697, and this drag ends 300 twips further on, at 997, where the label
    // reads 150. The label moves in steps of ten, while the thumb stays where the pointer put it.
    QTest::newRow("speed in tens") << true << 330.0 << "150 toques" << 997.0;
    QTest::newRow("precision leftmost") << false << -9000.0 << "80% de acerto" << 40.0;
    QTest::newRow("precision rightmost") << false << 9000.0 << "100% de acerto" << 2930.0;
}

void TstNovoAluno::arrasto()
{
    QFETCH(bool, velocidade);
    QFETCH(double, x);
    QFETCH(QString, rotulo);
    QFETCH(double, L);
    TelaInicio t;
    auto f = abreNovo(QStringLiteral("Novo"));
    QLabel *label = velocidade ? f->Label5 : f->Label3;
    TrilhaDeslizante *trilha = velocidade ? f->Picture2 : f->Picture1;
    // Another button held: nothing moves.
    velocidade ? f->Image4_MouseMove(Qt::RightButton, x) : f->Image3_MouseMove(Qt::RightButton, x);
    // These are also the values a new student starts with, so the check covers both the opening
    // state and the ignored button.
    QCOMPARE(label->text(), velocidade ? QStringLiteral("130 toques") : QStringLiteral("95% de acerto"));
    velocidade ? f->Image4_MouseMove(Qt::LeftButton, x) : f->Image3_MouseMove(Qt::LeftButton, x);
    QCOMPARE(label->text(), rotulo);
    QCOMPARE(trilha->L, L);
    // The filled part must end exactly where the thumb begins; both are checked against the same
    // value so that they cannot drift apart.
    QCOMPARE(trilha->preenchido->width(), Tw(L));
    QCOMPARE(trilha->polegar->x(), Tw(L));
}

void TstNovoAluno::arrastoComMouse()
{
    TelaInicio t;
    auto f = abreNovo(QStringLiteral("Novo"));
    QWidget *polegar = f->Picture2->polegar;
    // Makes sure that the widget receiving the events is the speed thumb, the one whose moves
    // arrasto feeds in by a direct call.
    QCOMPARE(polegar->objectName(), QStringLiteral("Image4"));
    QTest::mousePress(polegar, Qt::LeftButton, {}, QPoint(2, 2));
    // Built by hand because a move event names no button of its own; the left button has to be
    // given as held, or the slider would ignore the move. The point lies 400 pixels left of the
    // thumb, enough to run into the left stop at 80.
    QMouseEvent mover(QEvent::MouseMove, QPointF(-400, 2), polegar->mapToGlobal(QPointF(-400, 2)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the label is already up to date when it
    // is compared.
    QApplication::sendEvent(polegar, &mover);
    QTest::mouseRelease(polegar, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(f->Label5->text(), QStringLiteral("80 toques"));
}

void TstNovoAluno::novoComValoresPadrao()
{
    TelaInicio t;
    // The first key the window draws is Ana's, as when another computer added her in the
    // same second: it is drawn again, and her line stays.
    ReiniciaAleatorio(31);
    const QString deAna = GeraCodigo();
    FrmInicio &inicio = t.abre({linhaAluno(deAna, QStringLiteral("Ana"))});
    G().SomAtivo = true;
    // Seeded again right before the window opens, so that numbers drawn while the start screen was
    // being set up cannot shift the sequence. The window's first draw then repeats Ana's key.
    ReiniciaAleatorio(31);
    auto f = abreNovo(QStringLiteral("Novo"));
    QVERIFY(!f->Text1->isReadOnly());
    QCOMPARE(f->Text1->maxLength(), 40);
    // The blanks at both ends must be gone from the stored name, in memory as well as in the file.
    f->Text1->setText(QStringLiteral("  Lia Souza  "));
    QTest::keyClick(f->Text1, Qt::Key_Return);  // Enter acts as OK

    QCOMPARE(G().NovoAlunoNome, QStringLiteral("Lia Souza"));
    QVERIFY(!f->isVisible());
    QCOMPARE(G().numAlunos(), 2);
    // Students are counted from 1: Ana is 1 and the new one is 2, the same as the number of
    // students.
    const DadosAluno &a = G().Alunos[2];
    QCOMPARE(a.LicaoAtual, qint16(0));
    QCOMPARE(a.VelocidadeMinima, qint16(130));
    QCOMPARE(a.PrecisaoMinima, qint16(95));
    QVERIFY(a.Codigo.size() > 0);
    QVERIFY(std::all_of(a.Codigo.cbegin(), a.Codigo.cend(), [](QChar c) { return c.isDigit(); }));
    QVERIFY(a.Codigo != deAna);
    // The new line goes after Ana's, which stays as it was. It holds name, lesson 0, speed 130 and
    // precision 95, and ends in a separator with nothing behind it because no password was given.
    QCOMPARE(t.texto(), QStringLiteral("[lista]\r\n") + linhaAluno(deAna, QStringLiteral("Ana")) + QStringLiteral("\r\n") +
                            a.Codigo + QStringLiteral("=Lia Souza(*)0(*)130(*)95(*)\r\n"));
    QCOMPARE(itensDe(inicio.List1).last(), QStringLiteral("Lia Souza"));
    QCOMPARE(itensDe(inicio.List2).last(), QStringLiteral("Lia Souza"));
    QVERIFY(t.env.s.sons.last().endsWith(QStringLiteral("click2.wav")));
}

void TstNovoAluno::nomeRecusado_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    const QString vazio = QStringLiteral("Você dever informar o nome");
    const QString existe = QStringLiteral("Já existe um aluno cadastrado com este nome");
    const QString invalido = QStringLiteral("O nome não pode conter os caracteres = ou (*).");
    QTest::newRow("empty") << "" << vazio;
    QTest::newRow("blanks only") << "   " << vazio;
    // Matches Ana only after trimming and without regard to case. She is hidden by the search at
    // that moment, so the visible list cannot serve for the comparison.
    QTest::newRow("other case, hidden by the search") << " ana " << existe;
    QTest::newRow("accented capitals") << QStringLiteral("ÉLIDA") << existe;
    // The register keeps each student as key=name(*)fields and marks a deleted one by the value
    // Excluir, so a name with = or (*) could not be read back as it was typed.
    QTest::newRow("deletion mark") << "Rui=Excluir" << invalido;
    QTest::newRow("key separator") << "a=b" << invalido;
    QTest::newRow("field separator") << "Rui (*) 2" << invalido;
}

void TstNovoAluno::nomeRecusado()
{
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    TelaInicio t;
    FrmInicio &inicio = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana")),
                                linhaAluno(QStringLiteral("2"), QStringLiteral("Bruno")),
                                linhaAluno(QStringLiteral("3"), QStringLiteral("élida"))});
    // Leaves Bruno alone in List1, while Ana and élida remain in the register and in List2.
    digita(inicio.Text1, QStringLiteral("br"));
    QCOMPARE(inicio.List1->count(), 1);
    const QString antes = t.texto();
    auto f = abreNovo(QStringLiteral("Novo"));
    f->Text1->setText(nome);
    f->Image9_Click();
    QCOMPARE(t.env.s.ultimaMensagem(), mensagem);
    QVERIFY(f->isVisible());
    // After a refusal nothing may have changed: no new name, still three students, the same file,
    // and the window open so that the name can be corrected.
    QCOMPARE(G().NovoAlunoNome, QString());
    QCOMPARE(G().numAlunos(), 3);
    QCOMPARE(t.texto(), antes);
    QCOMPARE(inicio.List2->count(), 3);
}

void TstNovoAluno::senha_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("letters, numerals, underscore") << "abc_XYZ09" << true;
    // Some accented letters and the full stop are accepted, but not all accents: the cedilla and
    // the circumflex have rows below that expect a refusal.
    QTest::newRow("accented vowels") << QStringLiteral("Olá.Ãé") << true;
    QTest::newRow("empty box") << "" << true;
    QTest::newRow("dollar sign") << "ab$c" << false;
    QTest::newRow("c with cedilla") << QStringLiteral("maçã") << false;
    QTest::newRow("blank") << "ab c" << false;
    QTest::newRow("circumflex") << QStringLiteral("vovô") << false;
}

void TstNovoAluno::senha()
{
    QFETCH(QString, senha);
    QFETCH(bool, aceita);
    TelaInicio t;
    t.abre({});
    auto f = abreNovo(QStringLiteral("Novo"));
    QCOMPARE(f->Text2->maxLength(), 12);
    QCOMPARE(f->Text2->echoMode(), QLineEdit::Password);
    f->Text1->setText(QStringLiteral("Caio"));
    f->Text2->setText(senha);
    // The mask must be one asterisk per character, not the bullet that a widget style may use by
    // default.
    QCOMPARE(f->Text2->displayText(), QString(senha.size(), QLatin1Char('*')));
    f->Image9_Click();
    if (!aceita) {
        QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Existem caracteres inválidos na sua senha"));
        QVERIFY(f->isVisible());
        // The refused password stays in the box, so the user can mend it instead of typing it all
        // again.
        QCOMPARE(f->Text2->text(), senha);
        QCOMPARE(G().numAlunos(), 0);
        return;
    }
    QVERIFY(t.env.s.mensagens.isEmpty());
    QCOMPARE(G().numAlunos(), 1);
    // What is stored is the encoded form, made with false; passing true must turn it back into the
    // text that was typed.
    QCOMPARE(G().Alunos[1].Senha, CodificaTexto(senha, false));
    QCOMPARE(CodificaTexto(G().Alunos[1].Senha, true), senha);
    // The expected text takes the same round trip through code page 1252 as the file does, so a
    // character that the code page cannot hold does not cause a false mismatch. The password is
    // the last field of the line.
    QVERIFY(t.texto().endsWith(QStringLiteral("(*)") + cp1252::decode(cp1252::encode(G().Alunos[1].Senha)) +
                               QStringLiteral("\r\n")));
}

void TstNovoAluno::perfilMantemNomeEValores()
{
    TelaInicio t;
    const QString guardada = CodificaTexto(QStringLiteral("gato"), false);
    // The precision of 50 is chosen because the slider has no place for it; 125 does have one, so
    // the two sliders behave differently in the same window.
    FrmInicio &inicio = t.abre({linhaAluno(QStringLiteral("44"), QStringLiteral("Ana"), 17, 125, 50, guardada)});
    QCOMPARE(G().AlunoAtual, 1);
    bool aberto = false;
    // His own password is asked first (he has one, and nothing is restricted yet).
    t.env.s.acoesJanela.enqueue(digitaSenha(QStringLiteral("gato")));
    // Queued after the password action because the windows open in that order. The flag shows that
    // this action ran; otherwise its checks could be skipped without notice.
    t.env.s.acoesJanela.enqueue([&aberto](QDialog *d) {
        auto *f = qobject_cast<FrmNovoAluno *>(d);
        aberto = true;
        QVERIFY(f->ImgPerfil->isVisible());
        QVERIFY(f->Text1->isReadOnly());
        QCOMPARE(f->Text1->text(), QStringLiteral("Ana"));
        QCOMPARE(f->Label5->text(), QStringLiteral("125 toques"));
        QVERIFY(f->Picture2->polegar->isVisible());
        QCOMPARE(f->Picture2->L, deslizante::posicaoVelocidade(125));
        // 50 % cannot be placed: hidden thumb, the designed label, so 95 is stored.
        QCOMPARE(f->Label3->text(), QStringLiteral(" 95% de acerto"));
        QVERIFY(!f->Picture1->polegar->isVisible());
        QCOMPARE(f->Text2->text(), QStringLiteral("gato"));
        // A read-only box still accepts setText from code. The register must keep Ana all the
        // same, so saving may not take the name from the box in this mode.
        f->Text1->setText(QStringLiteral("Outro Nome"));
        f->Image9_Click();
    });
    inicio.Image7[6]->click();
    QVERIFY(aberto);
    const DadosAluno &a = G().Alunos[1];
    QCOMPARE(a.Nome, QStringLiteral("Ana"));
    QCOMPARE(a.VelocidadeMinima, qint16(125));
    QCOMPARE(a.PrecisaoMinima, qint16(95));
    QCOMPARE(a.Senha, guardada);
    QCOMPARE(a.LicaoAtual, qint16(17));
    // Key 44, lesson 17 and the encoded password survive the save. Only the precision changes,
    // from 50 to the 95 shown in the label.
    QVERIFY(t.texto().contains(QStringLiteral("44=Ana(*)17(*)125(*)95(*)") + guardada + QStringLiteral("\r\n")));
    QCOMPARE(inicio.LbPainelPerfil->text(), QStringLiteral("TPM: 125   -   Precisão: 95%"));
}

void TstNovoAluno::falhaAoGravarPrimeiroAluno_data()
{
    QTest::addColumn<bool>("trava");   // refused over another user's lock file, not by the drive
    QTest::newRow("write refused") << false;
    QTest::newRow("another user's lock file: named in the message") << true;
}

void TstNovoAluno::falhaAoGravarPrimeiroAluno()
{
    QFETCH(bool, trava);
    TelaInicio t;
    FrmInicio &inicio = t.abre({});
    // Called once the start screen is open, and before the file text is kept for comparison. An
    // empty notice means that the lock file could not be given to another user, and the row is
    // skipped.
    const QString aviso = trava ? travaDeOutroUsuario(t) : QString();
    if (trava && aviso.isEmpty())
        QSKIP("needs root to give the lock file to another user");
    if (!trava)
        t.env.s.injetaFalha(OpArquivo::Gravar, t.pasta, ErroPermissao);
    const QString antes = t.texto();
    auto f = abreNovo(QStringLiteral("Novo"));
    f->Text1->setText(QStringLiteral("Caio"));
    f->Image9_Click();
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Não foi possível gravar no arquivo de cadastro.\r\rVerifique se a "
                                                      "unidade ou o arquivo está protegido contra gravação") +
                                           aviso);
    // A failed write must leave no half-added student: the file, the count in memory and both
    // lists are as they were before.
    QCOMPARE(t.texto(), antes);
    QCOMPARE(G().numAlunos(), 0);
    QCOMPARE(inicio.List1->count(), 0);
    QCOMPARE(inicio.List2->count(), 0);
    QCOMPARE(G().NovoAlunoNome, QString());
    // Unlike a refused name or password, a failed write closes the window.
    QVERIFY(!f->isVisible());
    // isHidden() tells whether the panel itself was hidden, whereas isVisible() would also depend
    // on the windows around it.
    QVERIFY(!inicio.PicListvazio->isHidden());
}

void TstNovoAluno::escCancela()
{
    TelaInicio t;
    t.abre({});
    G().SomAtivo = true;
    auto f = abreNovo(QStringLiteral("Novo"));
    f->Text1->setText(QStringLiteral("Caio"));
    QTest::keyClick(f->Text1, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(G().numAlunos(), 0);
    QCOMPARE(G().NovoAlunoNome, QString());
    // Exactly one sound for the whole cancellation; a second one would mean that closing was
    // handled twice or that another handler ran too.
    QCOMPARE(t.env.s.sons.size(), 1);
}

void TstNovoAluno::dicaTocaBip_data()
{
    QTest::addColumn<QString>("dica");
    QTest::addColumn<bool>("som");
    // Two labels, each with sounds on and off, give four rows; the row name is built from both
    // values so that a failure shows which pair it was.
    for (const char *dica : {"Label10", "Label11"})
        for (bool som : {true, false})
            QTest::addRow("%s, sons %s", dica, som ? "ligados" : "desligados") << QString::fromLatin1(dica) << som;
}

// A click on a recommended value beeps, unless sounds are off; the sliders stay as they were.
void TstNovoAluno::dicaTocaBip()
{
    QFETCH(QString, dica);
    QFETCH(bool, som);
    TelaInicio t;
    t.abre({});
    G().SomAtivo = som;
    auto f = abreNovo(QStringLiteral("Novo"));
    // Found by object name, since the row carries the name as text. A renamed label gives null,
    // hence the check before the click.
    auto *rotulo = f->findChild<QLabel *>(dica);
    QVERIFY(rotulo);
    QTest::mouseClick(rotulo, Qt::LeftButton);
    // The whole list is compared, so an extra sound from opening the window or from the click
    // would fail the test as well.
    QCOMPARE(t.env.s.sons, som ? QStringList{t.env.programa() + QStringLiteral("bip.wav")} : QStringList());
    QVERIFY(f->isVisible());
    QCOMPARE(f->Label5->text(), QStringLiteral("130 toques"));
    QCOMPARE(f->Label3->text(), QStringLiteral("95% de acerto"));
}

// A repaint within a text box (its caret's blink) draws the kept piece of the window's
// picture under that box: the pixels of a whole paint, for either box, in turns.
void TstNovoAluno::fundoSobAsCaixas()
{
    TelaInicio t;
    auto f = abreNovo(QStringLiteral("Novo"));
    // One paint of the whole window is the reference; each partial paint below must match the same
    // rectangle cut out of it.
    const QImage todo = f->grab().toImage();
    // Text1 comes round again after Text2, so a piece of background kept for one box and wrongly
    // used for the other would show up as different pixels.
    for (const QLineEdit *caixa : {f->Text1, f->Text2, f->Text1}) {
        const QRect g = caixa->geometry();
        // The small rectangle lies inside the box, 4 pixels from its left edge and 3 from its top,
        // like a caret's area; the second one is the entire box.
        for (const QRect &r : {QRect(g.left() + 4, g.top() + 3, 10, g.height() - 6), g})
            QCOMPARE(f->grab(r).toImage(), todo.copy(r));
    }
}

QTEST_MAIN(TstNovoAluno)
#include "tst_novoaluno.moc"

// The start screen: search box and lists, the student panel, the search for the
// register at the first activation, the menu's guards and "Entrar".
#include "fixturainicio.h"
#include "lessons/form1.h"
#include "register/acesso.h"
#include "register/frmnovoaluno.h"
#include "register/fundosregistro.h"
#include "shell/ajuda.h"
#include "shell/codifica.h"
#include "shell/janelas.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// The tests append the folder to this prefix with its trailing slash. It belongs to a register the
// search creates on its own; a folder chosen in the picker and confirmed by the user is reported
// with a different sentence.
const QString kCriadoEm = QStringLiteral("Cadastro de alunos criado em exito em: \r\r");

// Enciphers the plain password with the administrator key, stores it under Config/SMAD and reads
// it back. QCOMPARE returns from this helper only, so on a mismatch the calling test is marked as
// failed but still runs on.
void defineSenhaAdmin(const QString &senha)
{
    const QString cifrada = CifraTexto(senha, codifica::chaveAdministrador());
    GravaConfig(QStringLiteral("Config"), QStringLiteral("SMAD"), cifrada);
    QCOMPARE(SenhaAdministrador(), cifrada);  // the stored form survives the settings file
}

// Frees one menu action by storing, under its key, the marker computed from that same key. The
// marker must match the key: one made for another key leaves the restriction in force, which a row
// of regraDeAcesso pins.
void liberaRestricao(const char *chave)
{
    GravaConfig(QStringLiteral("Config"), QLatin1String(chave), MarcaLivre(QLatin1String(chave)));
}

// Closes the windows of "Entrar" one after the other, noting the lesson of the lesson window.
void fechaJanelasDeEntrar(ServicosTeste &s, int janelas, qint16 *aulaNoForm1)
{
    // Queues one action per expected window, in opening order, so it has to run before the click
    // or key that starts "Entrar". A student with lessons behind him needs 3; a new one needs 5,
    // because two welcome windows come first. Form1 comes last, so too small a count would leave
    // aulaNoForm1 unset.
    for (int i = 0; i < janelas; ++i)
        s.acoesJanela.enqueue([aulaNoForm1](QDialog *d) {
            // The cast yields null for the other dialogs of the chain, so the lesson is noted from
            // Form1 alone. It is read while that window is up because AulaCorrente is global
            // state. The pointer is captured by value: the caller's variable must outlive the
            // windows.
            if (qobject_cast<Form1 *>(d) && aulaNoForm1)
                *aulaNoForm1 = G().AulaCorrente;
        });
}
} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in _data first, to
// supply the rows for the slot of the same name. Tests that need the screen or the settings build
// their own TelaInicio or AmbienteTeste locally, so they can be run singly.
class TstInicio : public QObject {
    Q_OBJECT
private slots:
    void filtro_data();
    void filtro();
    void teclasDaBusca();
    void painel_data();
    void painel();
    void atualizarListaMostraNovos();
    void cargaMostraOLogo();
    void caixaDeBuscaNaoMudaAFonteDaAplicacao();

    void procuraBancoVazioCriaNaPastaFixa();
    void procuraSemPastaFixaUsaDocumentos();
    void procuraBancoSemArquivoPerguntaAteCancelar();
    void procuraBancoInacessivelAbreSeletor();
    void procuraBancoDeRedeRepeteOuEscolhe();
    void procuraTudoRecusadoRecomeca();
    void procuraSeletorCanceladoComBancoVoltaAPastaFixa();
    void criarCadastroPerguntaAntesDeCriar();

    void regraDeAcesso_data();
    void regraDeAcesso();
    void guardasDoMenu_data();
    void guardasDoMenu();
    void excluirComSenhaAdministrador();
    void promptDeSenha();
    void menuEsperaACarga();
    void excluirUltimoAluno();
    void painelVazioCobreOCartao_data();
    void painelVazioCobreOCartao();
    void excluirFalhaNaGravacao_data();
    void excluirFalhaNaGravacao();
    void cadastrarComAdministradorOfereceMais();

    void entrarAlunoExcluidoEmOutroComputador_data();
    void entrarAlunoExcluidoEmOutroComputador();
    void entrarLicaoAvancadaEmOutroComputador();
    void entrarAlunoNovoMostraBoasVindas();
    void entrarNomeNaoEncontradoCadastra();
    void pulaLicao_data();
    void pulaLicao();
    void pulaLicaoSemAluno();
};

// ---------------------------------------------------------------------------------------
// Search box and lists.

void TstInicio::filtro_data()
{
    QTest::addColumn<QStringList>("nomes");
    QTest::addColumn<QString>("teclas");   // typed over the selected name; '\b' = Backspace
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("caixa");
    // Counts from 1 in the order of the register, not of the narrowed list; 0 means that no
    // student is selected.
    QTest::addColumn<int>("aluno");        // AlunoAtual afterwards

    const QStringList tres = {QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("ana maria")};
    const QStringList anas = {QStringLiteral("Ana"), QStringLiteral("ana maria")};
    QTest::newRow("a keeps both Anas, selects the first") << tres << "a" << anas << "a" << 1;
    QTest::newRow("an keeps the same") << tres << "an" << anas << "an" << 1;
    QTest::newRow("anx matches nobody") << tres << "anx" << QStringList() << "anx" << 0;
    // The box keeps the capitals as typed; only the comparison ignores case. Bruno is alone in the
    // list, yet his number stays 2, his place in the register.
    QTest::newRow("case ignored") << tres << "BRU" << QStringList{QStringLiteral("Bruno")} << "BRU" << 2;
    // One Backspace empties the whole box: after "an" the expected text is "", not "a". That also
    // ends the filter and drops the selection.
    QTest::newRow("backspace shows everyone, selects nobody") << tres << "an\b" << tres << "" << 0;
    // The blank is not kept as text here. In an empty box it acts as a command that picks the
    // first student and writes his name, so the box ends as "Ana".
    QTest::newRow("blank into the emptied box selects the first") << tres << "\b " << tres << "Ana" << 1;
    // The prefix is "ana " with its blank, which "Ana" lacks, so one name is left. It is row 0 of
    // the list but student 2 of the register.
    QTest::newRow("blank after a name is part of the prefix")
        << QStringList{QStringLiteral("Ana"), QStringLiteral("Ana Maria")} << "ana " << QStringList{QStringLiteral("Ana Maria")}
        << "ana " << 2;
    // Case folding has to work beyond ASCII: "é" finds "Élida". The accent still counts, since
    // "Eva" is not listed.
    QTest::newRow("accented capitals") << QStringList{QStringLiteral("Ana"), QStringLiteral("Élida"), QStringLiteral("Eva")}
                                       << QStringLiteral("é") << QStringList{QStringLiteral("Élida")} << QStringLiteral("é") << 2;
    // Both entries stay listed, as duplicates are legal. The selection must be student 2, the
    // first Bia, and not student 3.
    QTest::newRow("same name twice selects the first of them")
        << QStringList{QStringLiteral("Rui"), QStringLiteral("Bia"), QStringLiteral("Bia")} << "bi"
        << QStringList{QStringLiteral("Bia"), QStringLiteral("Bia")} << "bi" << 2;
}

void TstInicio::filtro()
{
    QFETCH(QStringList, nomes);
    QFETCH(QString, teclas);
    QFETCH(QStringList, lista);
    QFETCH(QString, caixa);
    QFETCH(int, aluno);

    TelaInicio t;
    QStringList linhas;
    // The file numbers start at 100 while AlunoAtual counts from 1, so a mix-up of the two would
    // fail the test. The first of three students has number 100 and position 1.
    for (int i = 0; i < nomes.size(); ++i)
        linhas << linhaAluno(QString::number(100 + i), nomes[i], i + 1);
    FrmInicio &f = t.abre(linhas);
    // The load selected the first student; his name is selected, so typing replaces it.
    QCOMPARE(f.Text1->selectedText(), nomes.first());
    // The first key replaces the selected name, so the rows describe what is typed into a box that
    // is in effect empty.
    digita(f.Text1, teclas);

    QCOMPARE(itensDe(f.List1), lista);
    QCOMPARE(f.Text1->text(), caixa);
    // The panel must agree with the selection: the chosen student's name, or an empty label when
    // the selection is 0.
    QCOMPARE(G().AlunoAtual, aluno);
    QCOMPARE(f.LBPainelNome->text(), aluno ? G().Alunos[aluno].Nome : QString());
    QCOMPARE(itensDe(f.List2), nomes);          // the full list never narrows
    QVERIFY(f.PicListvazio->isHidden());         // an empty filter is no empty register
}

// Follows the focus between the box and the narrowed list. "an" matches Ana, ana maria and Anita,
// which are students 1, 3 and 4; Bruno in between is filtered out, so list rows and register
// positions differ.
void TstInicio::teclasDaBusca()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 2),
                           linhaAluno(QStringLiteral("2"), QStringLiteral("Bruno"), 8),
                           linhaAluno(QStringLiteral("3"), QStringLiteral("ana maria"), 2),
                           linhaAluno(QStringLiteral("4"), QStringLiteral("Anita"), 2)});
    // hasFocus() is true only inside the active window, so the form is shown, activated and waited
    // for before any focus check.
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Text1->setFocus();
    digita(f.Text1, QStringLiteral("an"));
    QCOMPARE(f.List1->count(), 3);

    // Down picks the second name of the narrowed list.
    QTest::keyClick(f.Text1, Qt::Key_Down);
    QVERIFY(f.List1->hasFocus());
    QCOMPARE(f.Text1->text(), QStringLiteral("ana maria"));
    // Row 1 of the narrowed list is student 3 of the register. Taking the row plus one would give
    // 2, which is Bruno.
    QCOMPARE(G().AlunoAtual, 3);
    QCOMPARE(f.LBPainelNome->text(), QStringLiteral("ana maria"));

    // Up walks the list, and from its first entry back into the box, caret at the end.
    QTest::keyClick(f.List1, Qt::Key_Up);
    QCOMPARE(G().AlunoAtual, 1);
    QCOMPARE(f.Text1->text(), QStringLiteral("Ana"));
    QTest::keyClick(f.List1, Qt::Key_Up);
    QVERIFY(f.Text1->hasFocus());
    QVERIFY(!f.Text1->hasSelectedText());
    QCOMPARE(f.Text1->cursorPosition(), 3);

    // With a single name Down only moves the focus.
    digita(f.Text1, QStringLiteral("\bbr"));
    // The Backspace emptied the box first, so "br" is matched against the full register again and
    // leaves Bruno, student 2.
    QCOMPARE(G().AlunoAtual, 2);
    QTest::keyClick(f.Text1, Qt::Key_Down);
    QVERIFY(f.List1->hasFocus());
    QCOMPARE(f.List1->currentRow(), 0);
    // Down has nothing further to pick, so the typed "br" is not completed to "Bruno". With
    // several names listed, as above, the box takes over the picked name.
    QCOMPARE(f.Text1->text(), QStringLiteral("br"));

    // Enter in the list runs "Entrar" (Bruno has no password: the lesson chain opens).
    fechaJanelasDeEntrar(t.env.s, 3, nullptr);
    // The window actions are already queued, because the whole chain runs while this key is
    // handled. Bruno is at lesson 8, so the two welcome windows of a new student do not come.
    QTest::keyClick(f.List1, Qt::Key_Return);
    QCOMPARE(t.env.s.janelasAbertas,
             (QStringList{QStringLiteral("FrmDedos"), QStringLiteral("FrmDedosTec"), QStringLiteral("Form1")}));
}

// The rows sit on the borders of the display. Lesson 0 is shown as lesson 1, and 126 and 127 lie
// on either side of the change of phase. 300 lies past 280, the highest lesson pulaLicao accepts,
// and is still printed as it is, with phase 4.
void TstInicio::painel_data()
{
    QTest::addColumn<int>("licao");
    QTest::addColumn<QString>("aula");
    QTest::addColumn<QString>("teclado");
    QTest::newRow("never started") << 0 << QStringLiteral("Fase: 1   -    Lição: 1") << QStringLiteral("Alfanumérico");
    QTest::newRow("last of phase 1") << 126 << QStringLiteral("Fase: 1   -    Lição: 126") << QStringLiteral("Alfanumérico");
    QTest::newRow("first of phase 2") << 127 << QStringLiteral("Fase: 2   -    Lição: 127") << QStringLiteral("Alfanumérico");
    QTest::newRow("keypad") << 252 << QStringLiteral("Fase: 4   -    Lição: 252") << QStringLiteral("Numérico");
    QTest::newRow("beyond the course") << 300 << QStringLiteral("Fase: 4   -    Lição: 300") << QStringLiteral("Numérico");
}

void TstInicio::painel()
{
    QFETCH(int, licao);
    QFETCH(QString, aula);
    QFETCH(QString, teclado);
    TelaInicio t;
    // The last two arguments, 140 and 90, are the student's speed and precision marks, which
    // return in the profile line as "TPM: 140" and "90%".
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("7"), QStringLiteral("Iara"), licao, 140, 90)});
    QCOMPARE(f.LBPainelNome->text(), QStringLiteral("Iara"));
    QCOMPARE(f.LbPainelPerfil->text(), QStringLiteral("TPM: 140   -   Precisão: 90%"));
    QCOMPARE(f.LBPainelAula->text(), aula);
    QCOMPARE(f.LbPainelTeclado->text(), teclado);
}

void TstInicio::atualizarListaMostraNovos()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Bia"))});
    // No name starts with "x", so the list is empty before the refresh. Both names appearing
    // afterwards shows that the refresh drops the filter as well as rereading the file.
    digita(f.Text1, QStringLiteral("x"));
    QCOMPARE(f.List1->count(), 0);
    // Another computer adds a student.
    t.grava({linhaAluno(QStringLiteral("1"), QStringLiteral("Bia")), linhaAluno(QStringLiteral("2"), QStringLiteral("Caio"))});
    f.Image10->click();
    QCOMPARE(itensDe(f.List1), (QStringList{QStringLiteral("Bia"), QStringLiteral("Caio")}));
    QCOMPARE(f.Text1->text(), QStringLiteral("Bia"));
    QCOMPARE(G().AlunoAtual, 1);
    // The button must be usable again once the reload is over, or the list could be refreshed just
    // once.
    QVERIFY(f.Image10->isEnabled());
}

void TstInicio::cargaMostraOLogo()
{
    TelaInicio t;
    // This check uses a temporary form and has to come before logo.jpg is written, as the same
    // file name is then used for the second half.
    QVERIFY(FrmInicio().Image1->pixmap().isNull());  // no logo: the place stays empty
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(t.env.caminho(QStringLiteral("logo.jpg")), "JPG"));
    FrmInicio &f = t.abre({});
    // The logo keeps its own 60 by 20 pixels. The size is compared rather than the colours because
    // JPEG does not keep pixel values exactly.
    QCOMPARE(f.Image1->pixmap().size(), QSize(60, 20));
}

void TstInicio::caixaDeBuscaNaoMudaAFonteDaAplicacao()
{
    // The search box is built under its own font, and the application's is given back.
    const QFont antes = QApplication::font();
    // The application font was noted before the screen is built; noting it later could record a
    // font the construction had already changed.
    TelaInicio t;
    FrmInicio &f = t.abre({QStringLiteral("Ana")});
    QCOMPARE(QApplication::font(), antes);
    QCOMPARE(f.Text1->font(), fonteArial(12));
    QCOMPARE(f.List1->font(), fonteArial(11));
    // A widget made after the screen takes the application's current font, so this catches a
    // change that reaches new widgets.
    QLineEdit outra;
    QCOMPARE(outra.font(), antes);
}

// ---------------------------------------------------------------------------------------
// Finding or creating the register at the first activation.

void TstInicio::procuraBancoVazioCriaNaPastaFixa()
{
    TelaInicio t;
    const QString fixa = t.env.caminho(QStringLiteral("compartilhada"));
    // The shared folder exists but holds no register, and no "Banco" is stored. The search may
    // then create the file there without asking.
    QDir().mkpath(fixa);
    FrmInicio &f = t.ativa(fixa);
    QCOMPARE(t.mensagens(), QStringList{kCriadoEm + fixa + QLatin1Char('/')});
    QVERIFY(QFileInfo::exists(fixa + QStringLiteral("/alunos.vpx")));
    // A new register is an empty file, without even a section header.
    QCOMPARE(QFileInfo(fixa + QStringLiteral("/alunos.vpx")).size(), 0);
    // The folder is stored with a trailing slash although it was passed without one. File names
    // are appended straight to the stored value, so the slash has to be there.
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), fixa + QLatin1Char('/'));
    QVERIFY(!f.PicListvazio->isHidden());
    QVERIFY(f.PicEspere->isHidden());
    QVERIFY(f.ListaPronta);
    QVERIFY(!QFileInfo::exists(fixa + QStringLiteral("/alunos.bak")));  // the probe cleaned up

    // A second activation changes nothing.
    f.Form_Activate();
    // The count is still 1, the creation message of the first activation; a repeated search or
    // creation would have added to it.
    QCOMPARE(t.env.s.mensagens.size(), 1);
}

void TstInicio::procuraSemPastaFixaUsaDocumentos()
{
    TelaInicio t;
    const QString fixa = t.env.caminho(QStringLiteral("nao-existe"));
    // The shared folder does not exist, so its access test reports a refusal and the search goes
    // on to the documents folder. That gives the two messages checked below, in this order.
    t.ativa(fixa);
    const QStringList m = t.mensagens();
    QCOMPARE(m.size(), 2);
    QVERIFY(m[0].contains(QStringLiteral("Caminho não encontrado")));  // the access test's own words
    // documentos() already ends in a slash, so nothing is put between the prefix and the folder
    // or, below, before the file name.
    QCOMPARE(m[1], kCriadoEm + t.env.documentos());
    QVERIFY(QFileInfo::exists(t.env.documentos() + QStringLiteral("alunos.vpx")));
    QCOMPARE(G().PastaCadastro, t.env.documentos());
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), t.env.documentos());
    // A missing shared folder is passed over, not created.
    QVERIFY(!QFileInfo::exists(fixa));
}

// A stored "Banco" whose folder exists but whose file is missing. The user can keep retrying;
// Cancel creates a new register in that same folder, and the shared folder given to ativa plays no
// part.
void TstInicio::procuraBancoSemArquivoPerguntaAteCancelar()
{
    TelaInicio t;
    GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), t.pasta);
    // Three answers give three identical questions: two retries and the cancel that ends the loop.
    // The fourth message, announcing the new register, has no answer queued.
    respondeMsg(t.env.s, {vbRetry, vbRetry, vbCancel});
    FrmInicio &f = t.ativa(t.env.caminho(QStringLiteral("nao-existe")));
    const QString nao = QStringLiteral("O cadastro não foi encontrado");
    QCOMPARE(t.mensagens(),
             (QStringList{nao, nao, nao,
                          QStringLiteral("O arquivo de cadastro do Vortiplex Valtor não foi encontrado em: \r") + t.pasta +
                              QStringLiteral("\r\rOutro cadastro será criado agora")}));
    // In the MsgBox flags the low four bits hold the set of buttons and the icon lies above them,
    // so the mask compares the buttons alone.
    QCOMPARE(t.env.s.mensagens[0].botoes & 0x0F, int(vbRetryCancel));
    QVERIFY(QFileInfo::exists(t.arquivo()));
    QCOMPARE(G().PastaCadastro, t.pasta);
    QVERIFY(!f.PicListvazio->isHidden());

    // With the file there, the next start asks nothing and lists its students.
    t.grava({linhaAluno(QStringLiteral("5"), QStringLiteral("Davi"))});
    // Messages pile up in the services object across activations. They are cleared so that the
    // check below speaks of the second start alone.
    t.env.s.mensagens.clear();
    FrmInicio &g = t.ativa(QString());
    QVERIFY(t.env.s.mensagens.isEmpty());
    QCOMPARE(itensDe(g.List1), QStringList{QStringLiteral("Davi")});
    QVERIFY(g.PicListvazio->isHidden());
}

void TstInicio::procuraBancoInacessivelAbreSeletor()
{
    // "Banco" names a local folder that is gone; the picker then names a folder that
    // holds another register file: taken without a question, "alunos.vpx" made beside it.
    TelaInicio t;
    GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), t.env.caminho(QStringLiteral("sumiu/")));
    const QString outra = t.env.caminho(QStringLiteral("outra"));
    t.env.grava(outra + QStringLiteral("/turma.vpx"), QByteArray());
    respondePasta(t.env.s, {outra});
    t.ativa(QString());
    const QStringList m = t.mensagens();
    // One message in all, the refusal of the old folder. The chosen folder already holds a .vpx
    // file, so neither the question nor the creation notice appears, unlike the empty folder in
    // procuraBancoDeRedeRepeteOuEscolhe.
    QCOMPARE(m.size(), 1);
    QVERIFY(m[0].contains(QStringLiteral("Caminho não encontrado")));
    QCOMPARE(t.env.s.promptsPasta.size(), 1);
    QVERIFY(QFileInfo::exists(outra + QStringLiteral("/alunos.vpx")));
    QCOMPARE(G().PastaCadastro, outra + QLatin1Char('/'));
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), outra + QLatin1Char('/'));
}

// A "Banco" on a network drive may come back, so a refusal offers Retry before the picker opens. A
// local folder that is gone goes to the picker directly, as in the test before.
void TstInicio::procuraBancoDeRedeRepeteOuEscolhe()
{
    TelaInicio t;
    const QString rede = t.env.caminho(QStringLiteral("rede/"));
    QDir().mkpath(rede);
    GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), rede);
    // The folder is an ordinary one on disk. The reported file system type makes it count as a
    // network place, and the injected failure on writing makes it refuse access although it
    // exists.
    t.env.s.tipoFs = QStringLiteral("cifs");
    t.env.s.injetaFalha(OpArquivo::Gravar, rede, ErroCaminho);
    const QString nova = t.env.caminho(QStringLiteral("nova"));
    // The new folder is left empty on purpose: the question before creating is asked only when the
    // chosen folder holds no register file.
    QDir().mkpath(nova);
    respondePasta(t.env.s, {nova});
    // 76 box, network box: Retry; 76 box, network box: Cancel; the picker's question: Yes.
    respondeMsg(t.env.s, {vbOK, vbRetry, vbOK, vbCancel, vbYes});
    t.ativa(QString());
    const QStringList m = t.mensagens();
    // Two rounds of refusal and network box make messages 0 to 3, the picker's question is 4 and
    // the success notice 5. Five answers were queued, as the last message needs none.
    QCOMPARE(m.size(), 6);
    QVERIFY(m[1].startsWith(QStringLiteral("Se for um local ou unidade de rede, verifique se está disponível no momento.\r\r")));
    QVERIFY(m[1].endsWith(QStringLiteral("\r\rOu clique em 'Cancelar' para utilizar ou criar outro cadastro de alunos")));
    QCOMPARE(m[3], m[1]);
    QCOMPARE(m[4], QStringLiteral("Não há cadastro de alunos no local especificado.\r\rdeseja criar um cadastro de alunos em ") +
                       nova + QLatin1Char('?'));
    QCOMPARE(m[5], QStringLiteral("Cadastro criado com sucesso em: \r\r") + nova + QLatin1Char('/'));
    QCOMPARE(G().PastaCadastro, nova + QLatin1Char('/'));
    QVERIFY(QFileInfo::exists(nova + QStringLiteral("/alunos.vpx")));
}

void TstInicio::procuraTudoRecusadoRecomeca()
{
    // Both folders refused and the picker cancelled: the search starts again.
    TelaInicio t;
    const QString fixa = t.env.caminho(QStringLiteral("nao-existe"));
    // Together with the missing shared folder this closes both places the search tries by itself,
    // so each round ends at the picker.
    t.env.s.injetaFalha(OpArquivo::Gravar, t.env.documentos(), ErroCaminho);
    const QString escolhida = t.env.caminho(QStringLiteral("escolhida"));
    t.env.grava(escolhida + QStringLiteral("/alunos.vpx"), "[lista]\r\n");
    // An empty answer is a cancelled picker. The first round therefore leads to a second, where
    // the folder with a register is named and taken without any further message.
    respondePasta(t.env.s, {QString(), escolhida});
    t.ativa(fixa);
    QCOMPARE(t.env.s.promptsPasta.size(), 2);
    const QStringList m = t.mensagens();
    QCOMPARE(m.size(), 4);   // two refusals, twice
    QCOMPARE(m[2], m[0]);
    QCOMPARE(m[3], m[1]);
    QCOMPARE(G().PastaCadastro, escolhida + QLatin1Char('/'));
    // The setting is written for the folder finally accepted, so the next start goes there
    // directly.
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), escolhida + QLatin1Char('/'));
}

void TstInicio::procuraSeletorCanceladoComBancoVoltaAPastaFixa()
{
    // A "Banco" that fails and a cancelled picker: the search goes on with the shared
    // folder rather than probing an empty folder name.
    TelaInicio t;
    GravaConfig(QStringLiteral("Config"), QStringLiteral("Banco"), t.env.caminho(QStringLiteral("sumiu/")));
    const QString fixa = t.env.caminho(QStringLiteral("compartilhada"));
    QDir().mkpath(fixa);
    t.ativa(fixa);
    // The picker is shown once: after the cancel the search succeeds in the shared folder and does
    // not come back to it.
    QCOMPARE(t.env.s.promptsPasta.size(), 1);
    // The refusal of the lost "Banco" comes first, so the creation notice is looked for at the end
    // of the messages.
    QCOMPARE(t.mensagens().last(), kCriadoEm + fixa + QLatin1Char('/'));
    QCOMPARE(LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()), fixa + QLatin1Char('/'));
}

void TstInicio::criarCadastroPerguntaAntesDeCriar()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Bia"))});
    const QString vazia = t.env.caminho(QStringLiteral("vazia"));
    QDir().mkpath(vazia);
    respondePasta(t.env.s, {vazia});
    // The chosen folder is empty, so the screen asks before creating. Answering No must leave the
    // current folder, the loaded list and the chosen folder as they were.
    respondeMsg(t.env.s, {vbNo});
    f.Criar_Cadastro();
    QCOMPARE(G().PastaCadastro, t.pasta);
    QVERIFY(!QFileInfo::exists(vazia + QStringLiteral("/alunos.vpx")));
    QCOMPARE(f.List1->count(), 1);
    QVERIFY(t.env.s.promptsPasta.first().startsWith(QStringLiteral("Informe o local onde deseja criar")));
}

// ---------------------------------------------------------------------------------------
// Access rule and the menu's guards.

void TstInicio::regraDeAcesso_data()
{
    QTest::addColumn<bool>("admin");        // an administrator password exists
    QTest::addColumn<bool>("livre");        // the action's restriction is cleared
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("senhaAluno");   // the student concerned has his own password
    QTest::addColumn<int>("pedida");
    // The enum values are passed as int, which lets them travel through a test column without
    // being registered as a type.
    const int nada = int(SenhaPedida::Nenhuma), adm = int(SenhaPedida::Administrador), alu = int(SenhaPedida::Aluno);
    // Restrictions are set on a fresh install, since no marker is stored, but they have no force
    // until an administrator password exists. Only the student's own password can then be asked
    // for.
    QTest::newRow("fresh install: restricted but no admin") << false << false << "SMOP2" << false << nada;
    QTest::newRow("fresh install: student's own password") << false << false << "SMOP2" << true << alu;
    QTest::newRow("admin and restricted: admin only") << true << false << "SMOP2" << true << adm;
    QTest::newRow("admin and cleared: student's password") << true << true << "SMOP4" << true << alu;
    QTest::newRow("admin and cleared, no password") << true << true << "SMOP4" << false << nada;
    // An empty key means an action no restriction covers, so even with an administrator the
    // student's own password alone decides.
    QTest::newRow("entering is never restricted") << true << false << "" << false << nada;
    QTest::newRow("entering with a password") << true << false << "" << true << alu;
    // The key is SMOP1 while the stored value is the marker of SMOP2. The rule has to compare the
    // marker with the key, not merely see that something is stored.
    QTest::newRow("another key's marker does not free it") << true << true << "SMOP1" << false << adm;
}

void TstInicio::regraDeAcesso()
{
    QFETCH(bool, admin);
    QFETCH(bool, livre);
    QFETCH(QString, chave);
    QFETCH(bool, senhaAluno);
    QFETCH(int, pedida);
    AmbienteTeste env;
    if (admin)
        defineSenhaAdmin(QStringLiteral("mestre"));
    if (livre) {
        // Row "another key's marker": SMOP1 holds SMOP2's marker.
        const QString dona = chave == QLatin1String("SMOP1") ? QStringLiteral("SMOP2") : chave;
        GravaConfig(QStringLiteral("Config"), chave, MarcaLivre(dona));
    }
    // SenhaDaAcao is tested without a screen: it needs the settings and a student record in which
    // only Senha matters here. An empty Senha means that he has no password.
    DadosAluno a;
    a.Senha = senhaAluno ? CodificaTexto(QStringLiteral("abc"), false) : QString();
    QCOMPARE(int(SenhaDaAcao(chave, &a)), pedida);
}

// The administrator's password is "mestre" and the student's "gato"; "rato" matches neither.
// Restricted actions accept the first alone, while freed or unrestricted ones that concern a
// student accept both. The rows also tie buttons to keys: Image6 to SMOP3, Image7_6 to SMOP4 and
// Image7_1 to SMOP1.
void TstInicio::guardasDoMenu_data()
{
    QTest::addColumn<QString>("botao");    // objectName of the button clicked
    QTest::addColumn<QString>("livre");    // the one restriction cleared ("" = all set)
    QTest::addColumn<QString>("senha");    // typed into the prompt
    QTest::addColumn<QString>("modo");     // the prompt's mode caption; "" = no prompt
    QTest::addColumn<QString>("janela");   // the window opened next; "" = none
    const QString adm = QStringLiteral("Administrador"), alu = QStringLiteral("Usuário ou Admin");
    QTest::newRow("maintenance restricted: the administrator")
        << "Image6" << "" << "mestre" << adm << "FrmManutCadastro";
    QTest::newRow("maintenance restricted: his own password refused") << "Image6" << "" << "gato" << adm << "";
    QTest::newRow("maintenance free: nothing asked") << "Image6" << "SMOP3" << "" << "" << "FrmManutCadastro";
    QTest::newRow("maintenance: another key freed") << "Image6" << "SMOP4" << "mestre" << adm << "FrmManutCadastro";
    QTest::newRow("profile restricted: the administrator") << "Image7_6" << "" << "mestre" << adm << "FrmNovoAluno";
    QTest::newRow("profile free: his own password") << "Image7_6" << "SMOP4" << "gato" << alu << "FrmNovoAluno";
    QTest::newRow("profile free: the administrator in his place")
        << "Image7_6" << "SMOP4" << "mestre" << alu << "FrmNovoAluno";
    QTest::newRow("add restricted: the administrator") << "Image7_1" << "" << "mestre" << adm << "FrmNovoAluno";
    QTest::newRow("add free: nothing asked") << "Image7_1" << "SMOP1" << "" << "" << "FrmNovoAluno";
    // Changing one's own password is asked for like entering: all restrictions are set in this
    // row, and "gato" is still enough.
    QTest::newRow("his password button: no restriction applies") << "Image4" << "" << "gato" << alu << "FrmSenhaUser";
    QTest::newRow("his password button: wrong password") << "Image4" << "" << "rato" << alu << "";
    QTest::newRow("options: never guarded") << "Image7_2" << "" << "" << "" << "FrmOPC";
    QTest::newRow("Entrar: his own password") << "Image7_7" << "" << "gato" << alu << "FrmDedos";
    QTest::newRow("Entrar: wrong password") << "Image7_7" << "" << "rato" << alu << "";
}

void TstInicio::guardasDoMenu()
{
    QFETCH(QString, botao);
    QFETCH(QString, livre);
    QFETCH(QString, senha);
    QFETCH(QString, modo);
    QFETCH(QString, janela);
    // Stand-ins for the windows other parts of the program register by name.
    QStringList porNome;
    TelaInicio t;
    // These windows are plain QDialogs, so the services record them all as "QDialog". Each factory
    // notes its own name in porNome, which is used below to tell them apart.
    for (const char *n : {"FrmManutCadastro", "FrmSenhaUser", "FrmOPC"}) {
        const QString nome = QLatin1String(n);
        registraJanela(nome, [nome, &porNome] {
            porNome << nome;
            return new QDialog;
        });
    }
    defineSenhaAdmin(QStringLiteral("mestre"));
    if (!livre.isEmpty())
        liberaRestricao(qPrintable(livre));
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 4, 130, 95,
                                      CodificaTexto(QStringLiteral("gato"), false))});
    QStringList modos;
    // The prompt's action is queued only when a prompt is expected. Otherwise it would be left for
    // the next window, which is no password prompt.
    if (!modo.isEmpty())
        t.env.s.acoesJanela.enqueue(digitaSenha(senha, &modos));
    f.findChild<QAbstractButton *>(botao)->click();

    QStringList abertas = t.env.s.janelasAbertas;
    // Puts the noted names back in opening order. For a guarded maintenance click, FrmSenha and
    // QDialog with FrmManutCadastro in porNome become FrmSenha and FrmManutCadastro.
    for (QString &j : abertas)
        if (j == QLatin1String("QDialog"))
            j = porNome.takeFirst();
    QCOMPARE(modos, modo.isEmpty() ? QStringList() : QStringList{modo});
    // Serves twice: as the index of the window that follows the prompt, and as the total number of
    // windows when the action is refused.
    const int depois = modo.isEmpty() ? 0 : 1;
    // value() returns an empty string past the end, so a row where nothing opens fails as a
    // comparison instead of running out of range. Later windows are not compared, because "Entrar"
    // opens more than the one named in its row.
    QCOMPARE(abertas.value(0), modo.isEmpty() ? janela : QStringLiteral("FrmSenha"));
    if (janela.isEmpty())
        QCOMPARE(abertas.size(), depois);
    else
        QCOMPARE(abertas.value(depois), janela);
}

void TstInicio::excluirComSenhaAdministrador()
{
    TelaInicio t;
    defineSenhaAdmin(QStringLiteral("mestre"));
    const QString senhaAluno = CodificaTexto(QStringLiteral("gato"), false);
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 3, 130, 95, senhaAluno),
                           linhaAluno(QStringLiteral("2"), QStringLiteral("Rui"))});
    // His own password is refused where the administrator's is asked; then the admin's.
    QStringList modos;
    // One action covers both attempts, because a wrong password leaves the same prompt open with
    // its box emptied. The administrator's password then closes it and the deletion goes on.
    t.env.s.acoesJanela.enqueue([&modos](QDialog *d) {
        auto *s = qobject_cast<FrmSenha *>(d);
        modos << s->Label1->text();
        s->Text1->setText(QStringLiteral("gato"));
        s->Image1_Click();
        QVERIFY(s->isVisible());
        QCOMPARE(s->Text1->text(), QString());
        s->Text1->setText(QStringLiteral("mestre"));
        s->Image1_Click();
    });
    f.Image7[5]->click();
    QCOMPARE(modos, QStringList{QStringLiteral("Administrador")});
    QCOMPARE(t.mensagens(), QStringList{QStringLiteral("Senha incorreta !")});
    // A deletion overwrites the student's entry with the mark "Excluir" under the same number; the
    // line itself stays in the file.
    QVERIFY(t.texto().contains(QStringLiteral("1=Excluir\r\n")));
    QCOMPARE(itensDe(f.List1), QStringList{QStringLiteral("Rui")});

    // With "Excluir Alunos" cleared the student's own password is asked, and a wrong
    // one ends the action silently after the prompt's message.
    liberaRestricao(RESTRICAO_EXCLUIR);
    // Rui had no password so far. The file is rewritten with one and reloaded, which also selects
    // him, so the next click on delete concerns him.
    t.grava({linhaAluno(QStringLiteral("2"), QStringLiteral("Rui"), 0, 130, 95, senhaAluno)});
    f.Image10_Click();
    modos.clear();
    t.env.s.acoesJanela.enqueue(digitaSenha(QStringLiteral("rato"), &modos));
    f.Image7[5]->click();
    QCOMPARE(modos, QStringList{QStringLiteral("Usuário ou Admin")});
    QCOMPARE(itensDe(f.List1), QStringList{QStringLiteral("Rui")});
    QVERIFY(!t.texto().contains(QStringLiteral("2=Excluir")));
}

void TstInicio::promptDeSenha()
{
    AmbienteTeste env;
    defineSenhaAdmin(QStringLiteral("mestre"));
    // The prompt takes its task from SenhaEsperada, so this must be set before an FrmSenha is
    // built; the result comes back in SenhaOk. The accented letter and the underscore check that
    // the coded form matches what is typed.
    G().SenhaEsperada = CodificaTexto(QStringLiteral("Olá_1"), false);
    {
        FrmSenha s;
        QCOMPARE(s.Label1->text(), QStringLiteral("Usuário ou Admin"));
        QCOMPARE(s.Text1->maxLength(), 12);
        QCOMPARE(s.Text1->echoMode(), QLineEdit::Password);
        s.show();
        QTest::keyClick(s.Text1, Qt::Key_Return);       // Enter with an empty box: nothing
        QVERIFY(env.s.mensagens.isEmpty());
        QVERIFY(s.isVisible());
        s.Image1_Click();                              // OK with an empty box: refused
        QCOMPARE(env.s.ultimaMensagem(), QStringLiteral("Senha incorreta !"));
        QVERIFY(!G().SenhaOk);
        s.Text1->setText(QStringLiteral("Olá_1"));
        QTest::keyClick(s.Text1, Qt::Key_Return);
        QVERIFY(G().SenhaOk);
        QVERIFY(!s.isVisible());
    }
    // The administrator's password opens a student's prompt too; Esc leaves SenhaOk false.
    G().SenhaOk = false;
    // SenhaEsperada still holds the student's password at this point, which is what makes this the
    // case of the administrator standing in for him. The next check shows that capitals count.
    QVERIFY(SenhaAceita(QStringLiteral("mestre")));
    QVERIFY(!SenhaAceita(QStringLiteral("Mestre")));
    // This special value in place of a coded password switches the prompt to the administrator
    // alone: the student's password, accepted before, is now refused and the caption changes.
    G().SenhaEsperada = QString::fromLatin1(SENHA_ADMINISTRADOR);
    QVERIFY(!SenhaAceita(QStringLiteral("Olá_1")));
    FrmSenha s;
    QCOMPARE(s.Label1->text(), QStringLiteral("Administrador"));
    s.show();
    // The right password is in the box when Esc is pressed, so SenhaOk staying false shows that
    // typing alone does not count without a confirmation.
    s.Text1->setText(QStringLiteral("mestre"));
    QCOMPARE(s.Text1->displayText(), QStringLiteral("******"));
    QTest::keyClick(s.Text1, Qt::Key_Escape);
    QVERIFY(!s.isVisible());
    QVERIFY(!G().SenhaOk);
}

void TstInicio::menuEsperaACarga()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"))});
    G().SomAtivo = true;
    // Puts the screen back in its state during a load. The menu buttons, the maintenance button
    // and Enter in the box must then do nothing: no window, no document, and the exit code still
    // at its initial -1.
    f.ListaPronta = false;
    f.Image7[4]->click();
    f.Image7[3]->click();
    f.Image6->click();
    QTest::keyClick(f.Text1, Qt::Key_Return);
    QCOMPARE(t.env.s.codigoSaida, -1);
    QVERIFY(t.env.s.janelasAbertas.isEmpty());
    QVERIFY(t.env.s.documentosAbertos.isEmpty());
    f.ListaPronta = true;
    f.Image7[3]->click();  // help: the click, then the help document
    QCOMPARE(t.env.s.documentosAbertos, QStringList{ArquivoAjuda()});
    // The sound is recorded only because SomAtivo was switched on above.
    QVERIFY(t.env.s.sons.last().endsWith(QStringLiteral("click2.wav")));
    // The window manager's close leaves the start screen open: only the menu ends the program.
    f.show();
    // close() returns false when the form rejects the close event, and the form must then still be
    // visible.
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    QCOMPARE(t.env.s.codigoSaida, -1);
    f.Image9->click();  // "Sair" beside the panel is the same action
    QCOMPARE(t.env.s.codigoSaida, 0);
}

void TstInicio::excluirUltimoAluno()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"))});
    // Neither an administrator nor a student password exists, so the deletion runs at once and no
    // window action has to be queued.
    f.Image7[5]->click();
    QCOMPARE(f.List1->count(), 0);
    QCOMPARE(f.Text1->text(), QString());
    QVERIFY(!f.PicListvazio->isHidden());
    // After a deletion the panel sits at another place than after a load. The position is given in
    // twips and Tw() turns it into pixels.
    QCOMPARE(f.PicListvazio->pos(), QPoint(Tw(5940), Tw(2295)));
    QVERIFY(t.env.s.mensagens.isEmpty());  // no confirmation question
    // With the register empty, delete and profile must answer with a message instead of reaching
    // for a student record that is not there.
    f.Image7[5]->click();
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Não exite usuário cadastrado"));
    f.Image7[6]->click();
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Não exite usuário cadastrado"));
}

// The empty-register panel at either of its places (after a load, after the last
// student was deleted) leaves nothing of the student card in sight: beside the panel
// the picture shows only its plain ground, as far as the left card.
void TstInicio::painelVazioCobreOCartao_data()
{
    QTest::addColumn<QPoint>("lugar");
    // The load's place is the corner of a rectangle, while the place after a deletion is stored as
    // a point; the size of the panel is the same for both.
    QTest::newRow("after a load") << fundosregistro::InicioPicListvazio.topLeft();
    QTest::newRow("after the last deletion") << fundosregistro::InicioPicListvazioAposExcluir;
}

void TstInicio::painelVazioCobreOCartao()
{
    QFETCH(QPoint, lugar);
    using namespace fundosregistro;
    // The menu's click areas, over the painted captions.
    const QPoint menu[] = {{495, 1470}, {4545, 1470}, {6870, 1470}, {10500, 1440}};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rectInicio(QStringLiteral("Image7_%1").arg(i + 1)).topLeft(), menu[i]);
    const int tw = 15;   // twips per pixel at 96 DPI
    // The painted background is drawn at one pixel for 15 twips, and all coordinates below are
    // divided by the same 15, so the result does not hang on the screen's own resolution.
    const QImage img = imagem(&inicio, QSize(int(InicioLarguraTw) / tw, int(InicioAlturaTw) / tw));
    const QRect painel(lugar / tw, InicioPicListvazio.size() / tw);
    // 5600 / 15 gives column 373, which shows plain ground. Its pixel is the reference for each
    // row of the picture, so the ground may change from top to bottom but not from left to right.
    const int chao = 5600 / tw;   // between the left card and the panel
    // Walks the panel's rows from column 373 up to column 792, as 11900 / 15 gives 793. Pixels
    // under the panel and a margin of one pixel around it are skipped; the first other pixel that
    // differs from its row's ground ends the test.
    for (int y = painel.top(); y <= painel.bottom(); ++y)
        for (int x = chao; x < 11900 / tw; ++x)
            if (!painel.adjusted(-1, -1, 1, 1).contains(x, y) && img.pixel(x, y) != img.pixel(chao, y))
                QFAIL(qPrintable(QStringLiteral("the card shows at %1,%2").arg(x).arg(y)));
}

void TstInicio::excluirFalhaNaGravacao_data()
{
    QTest::addColumn<bool>("trava");   // refused over another user's lock file, not by the drive
    QTest::newRow("write refused") << false;
    QTest::newRow("another user's lock file: named in the message") << true;
}

void TstInicio::excluirFalhaNaGravacao()
{
    QFETCH(bool, trava);
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana")), linhaAluno(QStringLiteral("2"), QStringLiteral("Rui"))});
    // Backspace leaves all names listed and nobody selected. Delete, profile and password must
    // each stop with a hint; the delete button has its own wording.
    digita(f.Text1, QStringLiteral("\b"));  // nobody selected
    f.Image7[5]->click();
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Selecione primeiro na lista o nome de usuário que deseja excluir"));
    f.Image7[6]->click();
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Selecione primeiro na lista o nome de usuário"));
    f.Image4->click();
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Selecione primeiro na lista o nome de usuário"));

    f.List1->setCurrentRow(1);
    // The bytes are read before the file is locked or the failure injected, so they are the state
    // a refused deletion has to leave behind.
    const QByteArray antes = t.env.le(t.arquivo());
    const QString aviso = trava ? travaDeOutroUsuario(t) : QString();
    // An empty text means that the lock file could not be given to another user, so the row is
    // skipped rather than failed.
    if (trava && aviso.isEmpty())
        QSKIP("needs root to give the lock file to another user");
    if (!trava)
        t.env.s.injetaFalha(OpArquivo::Gravar, t.pasta, ErroPermissao);
    f.Image7[5]->click();
    // Without a lock file aviso is empty, so one comparison covers both rows: the fixed text
    // alone, or the text followed by the notice about the other user.
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Acesso não permitido ao arquivo de cadastro\r\rVerifique se o arquivo está "
                                                      "protegido contra gravação") +
                                           aviso);
    QCOMPARE(t.env.le(t.arquivo()), antes);
    // The student must stay in the list too: the screen may not show a deletion that did not reach
    // the file.
    QCOMPARE(f.List1->count(), 2);
}

void TstInicio::cadastrarComAdministradorOfereceMais()
{
    TelaInicio t;
    FrmInicio &f = t.abre({});
    QVERIFY(!f.PicListvazio->isHidden());
    // Returns an action that fills in the name and confirms the registration window. The name is
    // captured by value because the action runs later, when the window opens.
    auto cadastra = [](const QString &nome) {
        return [nome](QDialog *d) {
            auto *n = qobject_cast<FrmNovoAluno *>(d);
            n->Text1->setText(nome);
            n->Image9_Click();
        };
    };
    // Without an administrator password: one student, no question.
    t.env.s.acoesJanela.enqueue(cadastra(QStringLiteral("Lia")));
    f.Image2->click();
    QCOMPARE(t.env.s.janelasAbertas, QStringList{QStringLiteral("FrmNovoAluno")});
    QVERIFY(t.env.s.mensagens.isEmpty());
    QVERIFY(f.PicListvazio->isHidden());
    QCOMPARE(G().AlunoAtual, 1);
    QCOMPARE(f.Text1->text(), QStringLiteral("Lia"));

    // With one: the password once, then "Cadastrar mais um aluno?" after each student.
    defineSenhaAdmin(QStringLiteral("mestre"));
    t.env.s.janelasAbertas.clear();
    // The order of the queue is the order of the windows: the password prompt once, then two
    // registrations. Yes after Rui opens the window for Téo, and No after Téo ends the loop.
    t.env.s.acoesJanela.enqueue(digitaSenha(QStringLiteral("mestre")));
    t.env.s.acoesJanela.enqueue(cadastra(QStringLiteral("Rui")));
    t.env.s.acoesJanela.enqueue(cadastra(QStringLiteral("Téo")));
    respondeMsg(t.env.s, {vbYes, vbNo});
    f.Image3->click();
    QCOMPARE(t.env.s.janelasAbertas, (QStringList{QStringLiteral("FrmSenha"), QStringLiteral("FrmNovoAluno"),
                                                   QStringLiteral("FrmNovoAluno")}));
    QCOMPARE(t.mensagens(), (QStringList{QStringLiteral("Cadastrar mais um aluno?"), QStringLiteral("Cadastrar mais um aluno?")}));
    QCOMPARE(itensDe(f.List2), (QStringList{QStringLiteral("Lia"), QStringLiteral("Rui"), QStringLiteral("Téo")}));
    // The student registered last is the one selected afterwards, here number 3 behind Lia and
    // Rui.
    QCOMPARE(G().AlunoAtual, 3);
    QCOMPARE(f.LBPainelNome->text(), QStringLiteral("Téo"));
}

// ---------------------------------------------------------------------------------------
// "Entrar" and the lesson jump.

void TstInicio::entrarAlunoExcluidoEmOutroComputador_data()
{
    QTest::addColumn<QString>("linhaAna");   // Ana's line as another computer left it; "" = gone
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("lista");  // the list afterwards
    const QString foi = QStringLiteral("O aluno selecionado nao consta mais no cadastro");
    QTest::newRow("marked deleted") << "1=Excluir" << foi << QStringList{QStringLiteral("Rui")};
    // A line that is gone and a line marked "Excluir" must look the same to the user: the same
    // message, and Ana leaves the list.
    QTest::newRow("line gone") << "" << foi << QStringList{QStringLiteral("Rui")};
    // Nobody enters with half-read pass marks; the load would report the line the same way.
    QTest::newRow("a number that is not one") << "1=Ana(*)x(*)130(*)95(*)" << QStringLiteral("Erro número K13")
                                              << QStringList{QStringLiteral("Ana"), QStringLiteral("Rui")};
}

void TstInicio::entrarAlunoExcluidoEmOutroComputador()
{
    QFETCH(QString, linhaAna);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, lista);
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 7), linhaAluno(QStringLiteral("2"), QStringLiteral("Rui"))});
    QStringList outro{linhaAluno(QStringLiteral("2"), QStringLiteral("Rui"))};
    if (!linhaAna.isEmpty())
        outro.prepend(linhaAna);
    // The screen still shows Ana at lesson 7 from its own load while the file changes underneath.
    // "Entrar" has to read the file again to notice.
    t.grava(outro);
    f.Image7[7]->click();
    QCOMPARE(t.mensagens(), QStringList{mensagem});
    QCOMPARE(itensDe(f.List1), lista);
    QVERIFY(t.env.s.janelasAbertas.isEmpty());
    // Two names are left only in the row with the unreadable number. Ana must then keep lesson 7
    // from the earlier load, with nothing taken over from the damaged line.
    if (lista.size() == 2)
        QCOMPARE(G().Alunos[1].LicaoAtual, qint16(7));
}

void TstInicio::entrarLicaoAvancadaEmOutroComputador()
{
    TelaInicio t;
    G().SomAtivo = true;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 12, 130, 95)});
    // The file moves on from lesson 12 and speed 130 to 15 and 150 after the load. Seeing 15 and
    // 150 below shows that "Entrar" takes the student's data from the file and not from memory.
    t.grava({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 15, 150, 90)});
    qint16 aula = 0;
    fechaJanelasDeEntrar(t.env.s, 3, &aula);
    f.Image7[7]->click();
    QCOMPARE(t.env.s.janelasAbertas,
             (QStringList{QStringLiteral("FrmDedos"), QStringLiteral("FrmDedosTec"), QStringLiteral("Form1")}));
    QCOMPARE(aula, qint16(15));
    QCOMPARE(G().Alunos[1].VelocidadeMinima, qint16(150));
    QVERIFY(t.env.s.sons.first().endsWith(QStringLiteral("login.wav")));
    // isVisibleTo asks whether the list would show if the form did. The form itself is not shown
    // in this test, so isVisible() would be false in any case.
    QVERIFY(f.List1->isVisibleTo(&f));
    QCOMPARE(G().AlunoAtual, 1);
}

void TstInicio::entrarAlunoNovoMostraBoasVindas()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 0)});
    qint16 aula = 0;
    // Lesson 0 marks a student who has not started: FrmBemVindo and FrmFase come before the usual
    // three windows, hence five actions.
    fechaJanelasDeEntrar(t.env.s, 5, &aula);
    QTest::keyClick(f.Text1, Qt::Key_Return);
    QCOMPARE(t.env.s.janelasAbertas, (QStringList{QStringLiteral("FrmBemVindo"), QStringLiteral("FrmFase"),
                                                   QStringLiteral("FrmDedos"), QStringLiteral("FrmDedosTec"),
                                                   QStringLiteral("Form1")}));
    QCOMPARE(aula, qint16(1));
    // In memory the 0 becomes 1 on entering, while the file is left alone.
    QCOMPARE(G().Alunos[1].LicaoAtual, qint16(1));
    QVERIFY(t.texto().contains(QStringLiteral("1=Ana(*)0(*)")));  // the file keeps 0
}

void TstInicio::entrarNomeNaoEncontradoCadastra()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("1"), QStringLiteral("Ana"), 5)});
    digita(f.Text1, QStringLiteral("Zeca"));
    QCOMPARE(f.List1->count(), 0);
    respondeMsg(t.env.s, {vbYes});
    QString proposto;
    // This action must be queued ahead of the five for "Entrar", because the registration window
    // opens first. It confirms the name without typing, so the proposed name is the one that gets
    // registered.
    t.env.s.acoesJanela.enqueue([&proposto](QDialog *d) {
        auto *n = qobject_cast<FrmNovoAluno *>(d);
        proposto = n->Text1->text();
        n->Image9_Click();
    });
    qint16 aula = 0;
    fechaJanelasDeEntrar(t.env.s, 5, &aula);
    QTest::keyClick(f.Text1, Qt::Key_Return);
    QCOMPARE(t.mensagens().first(), QStringLiteral("Este aluno não está cadastrado.\r\rDeseja cadastrar agora?"));
    QCOMPARE(proposto, QStringLiteral("Zeca"));
    QCOMPARE(t.env.s.janelasAbertas.first(), QStringLiteral("FrmNovoAluno"));
    QCOMPARE(t.env.s.janelasAbertas.at(1), QStringLiteral("FrmBemVindo"));
    QCOMPARE(t.env.s.janelasAbertas.last(), QStringLiteral("Form1"));
    // Zeca is appended as student 2 and enters at once, at lesson 1 like any new student.
    QCOMPARE(G().AlunoAtual, 2);
    QCOMPARE(aula, qint16(1));

    // Names listed but none selected: the hint, nothing else.
    t.env.s.janelasAbertas.clear();
    // The Backspace lists everyone and selects nobody. Since the box is empty there is no name to
    // offer for registration, and a hint appears instead.
    digita(f.Text1, QStringLiteral("\b"));
    QTest::keyClick(f.Text1, Qt::Key_Return);
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Selecione o seu nome de usuário na lista antes de continuar\rSe o seu "
                                                      "nome não estiver na lista clique em Cadastrar novo Usuário"));
    QVERIFY(t.env.s.janelasAbertas.isEmpty());
}

// The student starts at lesson 20, so 20 as the result means that the answer was refused. Accepted
// lessons run from 1 to 280. The number is read from the start of the text, blanks are skipped and
// letters end it; halves go to the even neighbour, so 12.5 gives 12 but 13.5 gives 14.
void TstInicio::pulaLicao_data()
{
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<int>("licao");
    QTest::newRow("280") << "280" << 280;
    QTest::newRow("281") << "281" << 20;
    QTest::newRow("0") << "0" << 20;
    QTest::newRow("-3") << "-3" << 20;
    QTest::newRow("empty or cancelled") << "" << 20;
    QTest::newRow("12abc") << "12abc" << 12;
    QTest::newRow("12.5 to the even") << "12.5" << 12;
    QTest::newRow("13.5 to the even") << "13.5" << 14;
    QTest::newRow("blanks ignored") << " 1 5" << 15;
    QTest::newRow("lower the lesson") << "3" << 3;
}

void TstInicio::pulaLicao()
{
    QFETCH(QString, resposta);
    QFETCH(int, licao);
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("9"), QStringLiteral("Ana"), 20)});
    t.env.s.respostasInput.enqueue(resposta);
    // Holding Ctrl and Shift, the Alt key itself starts the jump. Under X that Alt
    // arrives as Meta, carrying only the keys held before it.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Meta, Qt::ControlModifier | Qt::ShiftModifier, 64, 0xffe7, 5);
    // The event is built by hand and sent straight to the box, because the key and its modifiers
    // must arrive in just this combination. sendEvent returns after the handling, so the results
    // can be checked at once.
    QApplication::sendEvent(f.Text1, &alt);
    QCOMPARE(t.env.s.prompts, QStringList{QStringLiteral("Informe qual licão deseja definir para o usuario ")});
    // The lesson is checked in memory, in the file and in the panel. For a refused answer all
    // three must still say 20.
    QCOMPARE(G().Alunos[1].LicaoAtual, qint16(licao));
    QVERIFY(t.texto().contains(QStringLiteral("9=Ana(*)") + QString::number(licao) + QStringLiteral("(*)")));
    QVERIFY(f.LBPainelAula->text().endsWith(QStringLiteral("Lição: ") + QString::number(licao)));
    QCOMPARE(f.Text1->text(), QStringLiteral("Ana"));  // the key typed nothing
}

void TstInicio::pulaLicaoSemAluno()
{
    TelaInicio t;
    FrmInicio &f = t.abre({linhaAluno(QStringLiteral("9"), QStringLiteral("Ana"), 20)});
    defineSenhaAdmin(QStringLiteral("mestre"));
    digita(f.Text1, QStringLiteral("\b"));
    // With all three modifiers held, J starts the jump as well. The missing selection is noticed
    // before any password is asked for; the single FrmSenha counted further down confirms that no
    // prompt opened here.
    QTest::keyClick(f.Text1, Qt::Key_J, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(t.env.s.ultimaMensagem(), QStringLiteral("Você deve selecionar primeiro o nome do aluno"));
    QVERIFY(t.env.s.prompts.isEmpty());
    // With a student selected the administrator is asked first; refused, nothing is asked.
    f.List1->setCurrentRow(0);
    // 74 is the key code of J, followed by the three modifiers as flags. Since an administrator
    // password exists, the prompt opens first, and as it is not answered correctly the question
    // for the lesson must not follow.
    f.Form_KeyDown(74, true, true, true);
    QCOMPARE(t.env.s.janelasAbertas, QStringList{QStringLiteral("FrmSenha")});
    QVERIFY(t.env.s.prompts.isEmpty());
}

QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"

// The register maintenance window (switching, creating and copying registers, a typed
// folder) and the student deletion window, over scratch registers with scripted boxes
// and folder picker.
#include "fixturainicio.h"
#include "register/acesso.h"
#include "register/cadastro.h"
#include "register/frmmanut.h"
#include "register/frmmanutcadastro.h"
#include "shell/files/arquivos.h"
#include "shell/perfil.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// Compared in full against the last message box, so the accents and the two carriage returns
// count. cadastroSomenteLeitura appends the lock file notice to it when a lock is the cause.
const QString kSemAcesso = QStringLiteral("Acesso não permitido ao arquivo de cadastro\r\rVerifique se o arquivo está "
                                          "protegido contra gravação");
const QString kCancelada = QStringLiteral("Operação cancelada");
// Expected for two different failures in copia: a target folder that refuses the write test, and a
// write that breaks off on the file itself.
const QString kSemCopia = QStringLiteral("Não foi possível fazer a copia do cadastro no local indicado");

// Builds register lines whose keys count up from 1 in the order of the names, so {"Ana", "Rui"}
// gets keys 1 and 2. excluiMarcadosUmaPergunta relies on this: Davi, the fourth name, must be key
// 4. The names are read as UTF-8, which "Zé" needs.
QStringList alunos(std::initializer_list<const char *> nomes)
{
    QStringList r;
    int k = 0;
    for (const char *n : nomes)
        r << linhaAluno(QString::number(++k), QString::fromUtf8(n));
    return r;
}

// Reads the folder back from the stored configuration, so a test can tell a choice that was saved
// from one that only changed the value in memory.
QString banco() { return LeConfig(QStringLiteral("Config"), QStringLiteral("Banco"), QString()); }

// Gives the bytes of a register file to be written straight to disk: the section header, then each
// line ended by CR LF, in code page 1252. An empty list still gives the header alone, which
// pastaDigitada uses as an existing register without students.
QByteArray registro(const QStringList &linhas)
{
    QString t = QStringLiteral("[lista]\r\n");
    for (const QString &l : linhas)
        t += l + QStringLiteral("\r\n");
    return cp1252::encode(t);
}

// The deletion window opened from the maintenance window; acao runs while it is open.
void comListaDeAlunos(TelaInicio &t, FrmManutCadastro &m, const std::function<void(FrmManut &)> &acao)
{
    // The action has to be queued before the click, because the click opens the window and the
    // action runs while it is open. A QVERIFY or QCOMPARE that fails inside it returns from the
    // lambda only; the test is marked as failed, but its code after the click still runs.
    t.env.s.acoesJanela.enqueue([acao](QDialog *d) {
        auto *f = qobject_cast<FrmManut *>(d);
        QVERIFY(f);
        acao(*f);
    });
    m.Image3->click();
}

// The numbers are rows of List1 counted from 0, not register keys: row 1 of a fresh list is key 2.
// Each row must exist, since item() gives null outside the list.
void marca(FrmManut &f, std::initializer_list<int> itens)
{
    for (int i : itens)
        f.List1->item(i)->setCheckState(Qt::Checked);
}
} // namespace

// Each test builds its own start screen over a scratch register, opens the maintenance window over
// it, and queues the answers of boxes, folder picker and child windows before the click that needs
// them. It then compares messages, files on disk, stored configuration and the start screen's
// lists, so a change that updates only some of these is caught.
class TstManutencao : public QObject {
    Q_OBJECT
private slots:
    void trocaDeCadastro_data();
    void trocaDeCadastro();
    void pastaDigitada_data();
    void pastaDigitada();
    void copia_data();
    void copia();

    void listaComCaixas();
    void excluiMarcadosUmaPergunta();
    void excluiMarcadosNadaOuNao();
    void excluiTodos();
    void cadastroSomenteLeitura_data();
    void cadastroSomenteLeitura();
    void pastaIlegivelNaoAbreALista();
};

void TstManutencao::trocaDeCadastro_data()
{
    QTest::addColumn<QString>("conteudo");   // of the chosen folder: "outro.vpx", "alunos.vpx" or ""
    QTest::addColumn<int>("resposta");       // to the question, when asked
    QTest::addColumn<bool>("trocou");
    QTest::addColumn<QStringList>("lista");  // the start screen's list afterwards
    // Any .vpx file marks the folder as usable, whatever its name: no question is asked,
    // alunos.vpx is created beside it, and the list comes out empty. The answer 0 means that none
    // is queued.
    QTest::newRow("another .vpx file: opened, register created") << "outro.vpx" << 0 << true << QStringList();
    QTest::newRow("an existing register") << "alunos.vpx" << 0 << true << QStringList{QStringLiteral("Zé")};
    QTest::newRow("no register, Yes: created") << "" << int(vbYes) << true << QStringList();
    QTest::newRow("no register, No: nothing changes") << "" << int(vbNo) << false << QStringList{QStringLiteral("Ana")};
}

void TstManutencao::trocaDeCadastro()
{
    QFETCH(QString, conteudo);
    QFETCH(int, resposta);
    QFETCH(bool, trocou);
    QFETCH(QStringList, lista);
    TelaInicio t;
    FrmInicio &f = t.abre(alunos({"Ana"}));
    const QString outra = t.env.caminho(QStringLiteral("outra"));
    QDir().mkpath(outra);
    if (conteudo == QLatin1String("alunos.vpx"))
        t.env.grava(outra + QStringLiteral("/alunos.vpx"), registro({linhaAluno(QStringLiteral("9"), QStringLiteral("Zé"))}));
    else if (!conteudo.isEmpty())
        t.env.grava(outra + QLatin1Char('/') + conteudo, QByteArray("x"));
    // "A" matches Ana, so the list is the same with or without the search when the switch is
    // declined. After a switch to the register that holds only Zé, a search left in place would
    // hide him, and the list check would fail.
    f.Text1->setText(QStringLiteral("A"));
    if (resposta)
        t.env.s.respostasMsg.enqueue(resposta);

    FrmManutCadastro m;
    QCOMPARE(m.Text1->text(), t.pasta);
    t.env.s.respostasPasta.enqueue(outra);   // the picker answers without a separator
    m.ImgAbrir->click();

    // The picker's answer lacks the closing separator, yet the folder must be kept with one. The
    // question below names the folder as picked, while the confirmation names it with the
    // separator.
    const QString nova = outra + QLatin1Char('/');
    QCOMPARE(t.env.s.promptsPasta, QStringList{QStringLiteral("Informe o local onde deseja criar um novo cadastro de "
                                                              "alunos ou abrir um cadastro de alunos existente")});
    QStringList esperadas;
    if (conteudo.isEmpty())
        esperadas << QStringLiteral("Não há cadastro de alunos no local especificado.\r\rdeseja criar um cadastro de "
                                    "alunos em ") + outra + QStringLiteral("?");
    // The confirmation is expected only when the user agreed to the creation. The row with
    // outro.vpx also creates a register, but silently.
    if (conteudo.isEmpty() && trocou)
        esperadas << QStringLiteral("Cadastro criado em exito em: \r\r") + nova;
    QCOMPARE(t.mensagens(), esperadas);
    // The folder in memory, the one in the configuration and the one shown in the window must
    // agree, both after a switch and after a refusal.
    QCOMPARE(G().PastaCadastro, trocou ? nova : t.pasta);
    QCOMPARE(banco(), trocou ? nova : t.pasta);
    QCOMPARE(m.Text1->text(), G().PastaCadastro);
    // Holds for each row: the file is created in two of them, was there beforehand in one, and
    // must not appear after No.
    QCOMPARE(QFileInfo::exists(nova + QStringLiteral("alunos.vpx")), trocou);
    // The switch shows at once on the start screen, with its search emptied.
    QCOMPARE(itensDe(f.List1), lista);
    QCOMPARE(f.Text1->text(), trocou ? QString() : QStringLiteral("A"));
}

void TstManutencao::pastaDigitada_data()
{
    QTest::addColumn<QString>("digitada");   // relative to the program folder; "=" = the register's
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<QString>("mensagem");   // the beginning of the last message; "" = none
    QTest::newRow("the register's own folder: closes") << "=" << true << "";
    QTest::newRow("another register, no separator: stored with one") << "outra" << true << "";
    QTest::newRow("a missing folder: back to the register") << "falta" << false << "Não foi possível gravar em ";
    QTest::newRow("a share that cannot be reached: the network message")
        << "//servidor/alunos" << false << "Se for um local ou unidade de rede, verifique se está disponível no "
                                           "momento.\r\r- Verifique se digitou o nome do computador e do "
                                           "compartilhamento corretamente.";
    // No answer is queued for the creation question here, and the row expects this to count as a
    // refusal: the window stays open and the register is not switched.
    QTest::newRow("no register, creation declined: stays") << "vazia" << false << "Não há cadastro de alunos";
    QTest::newRow("a missing folder on a network file system")
        << "nfs:falta" << false << "Se for um local ou unidade de rede, verifique se está disponível no momento.\r\r"
                                   "- Verifique se o caminho foi digitado corretamente\r\r";
}

void TstManutencao::pastaDigitada()
{
    QFETCH(QString, digitada);
    QFETCH(bool, fecha);
    QFETCH(QString, mensagem);
    TelaInicio t;
    t.abre(alunos({"Ana"}));
    const QString outra = t.env.caminho(QStringLiteral("outra"));
    QDir().mkpath(outra);
    QDir().mkpath(t.env.caminho(QStringLiteral("vazia")));
    // A header without students is enough for the folder to count as a register, so the row
    // "outra" expects no question and no message.
    t.env.grava(outra + QStringLiteral("/alunos.vpx"), registro({}));
    // The prefix only sets the file system type that is reported and is then cut off. "nfs:falta"
    // therefore becomes the same missing folder as "falta", and the two rows differ just in the
    // message. The comparisons further down see the name without its prefix.
    if (digitada.startsWith(QLatin1String("nfs:"))) {
        t.env.s.tipoFs = QStringLiteral("nfs");
        digitada = digitada.mid(4);
    }
    // A name that begins with a slash is used as it stands, so "//servidor/alunos" stays a network
    // path; the others are resolved inside the scratch folder.
    QString texto = digitada == QLatin1String("=") ? t.pasta
                    : digitada.startsWith(QLatin1Char('/')) ? digitada
                                                            : t.env.caminho(digitada);
    // The path error is injected, so the outcome does not depend on the network of the machine
    // that runs the test.
    if (digitada.startsWith(QLatin1Char('/')))
        t.env.s.injetaFalha(OpArquivo::Gravar, digitada, ErroCaminho);

    FrmManutCadastro m;
    // The window must be shown first. Without this isVisible() would be false from the start, and
    // the rows that expect it to close would pass without proving anything.
    m.show();
    m.Text1->setText(texto);
    m.Image1->click();

    QCOMPARE(m.isVisible(), !fecha);
    QVERIFY(m.isEnabled());
    if (mensagem.isEmpty())
        QVERIFY(t.mensagens().isEmpty());
    else
        QVERIFY(t.env.s.ultimaMensagem().startsWith(mensagem));
    // Just one row leads to another register; in the others the configuration must still hold the
    // first folder, including the row that closes the window.
    const bool trocou = digitada == QLatin1String("outra");
    QCOMPARE(banco(), trocou ? outra + QLatin1Char('/') : t.pasta);
    // A folder that fails the read test gives the register's folder back; a declined
    // creation leaves the typed text, selected.
    if (!fecha)
        QCOMPARE(m.Text1->text(), digitada == QLatin1String("vazia") ? texto : t.pasta);
}

void TstManutencao::copia_data()
{
    QTest::addColumn<bool>("comAlunos");
    QTest::addColumn<QString>("destino");   // "" cancelled, "nova", "existente", "propria", "recusada", "falha"
    QTest::addColumn<int>("resposta");      // to the overwrite question
    QTest::addColumn<QString>("mensagem");  // the last message
    QTest::addColumn<bool>("copiado");      // the target holds the register afterwards
    const QString ok = QStringLiteral("A copia do cadastro foi concluída com êxito");
    // A destination is queued here too, but the refusal must be the last message and nothing may
    // be written to the folder.
    QTest::newRow("no student") << false << "nova" << 0
                                << QStringLiteral("Não há dados para copiar pois não existe alunos neste cadastro.") << false;
    QTest::newRow("picker cancelled") << true << "" << 0 << kCancelada << false;
    QTest::newRow("a new folder") << true << "nova" << 0 << ok << true;
    QTest::newRow("an older copy, No: untouched") << true << "existente" << int(vbNo) << kCancelada << false;
    QTest::newRow("an older copy, Yes: replaced") << true << "existente" << int(vbYes) << ok << true;
    QTest::newRow("a folder that fails the write test") << true << "recusada" << 0 << kSemCopia << false;
    QTest::newRow("the write fails: the older copy stays") << true << "falha" << int(vbYes) << kSemCopia << false;
    // "Copied" is true here because the target is the register itself. Comparing it with the
    // original bytes shows that the refusal came before the file was touched.
    QTest::newRow("the register's own folder: refused, register kept")
        << true << "propria" << 0 << QStringLiteral("O cadastro atual já está neste local.\r\rEscolha outra pasta para a cópia.")
        << true;
}

void TstManutencao::copia()
{
    QFETCH(bool, comAlunos);
    QFETCH(QString, destino);
    QFETCH(int, resposta);
    QFETCH(QString, mensagem);
    QFETCH(bool, copiado);
    TelaInicio t;
    FrmInicio &f = t.abre(comAlunos ? alunos({"Ana", "Rui"}) : QStringList());
    // With the visible list empty although two students exist, the copy can succeed only if it
    // judges by the register and not by what the search shows. The row without students is the one
    // that must be refused.
    f.Text1->setText(QStringLiteral("zzz"));   // a search that hides every name
    QCOMPARE(f.List1->count(), 0);
    const QByteArray original = t.env.le(t.arquivo());
    // The older copy has another key and another name, so its bytes cannot be mistaken for those
    // of the register being copied.
    const QByteArray velho = registro({linhaAluno(QStringLiteral("5"), QStringLiteral("Velho"))});

    // The picker answers without a closing separator, so it is removed from the register's own
    // folder as well; comBarra puts it back to form the file path.
    QString pasta = destino == QLatin1String("propria") ? semBarra(t.pasta) : t.env.caminho(QStringLiteral("copia"));
    QDir().mkpath(pasta);
    const QString alvo = comBarra(pasta) + QStringLiteral("alunos.vpx");
    if (destino == QLatin1String("existente") || destino == QLatin1String("falha"))
        t.env.grava(alvo, velho);
    // The two faults strike at different points. This one refuses the folder itself, before any
    // copy exists; the next one fails on the target file after the overwrite was agreed to, when
    // the older copy could be lost.
    if (destino == QLatin1String("recusada"))
        t.env.s.injetaFalha(OpArquivo::Criar, pasta, ErroAcessoCaminho);
    if (destino == QLatin1String("falha"))
        t.env.s.injetaFalha(OpArquivo::Gravar, alvo, ErroEscrita);
    // An empty answer is how the scripted picker reports that the user cancelled.
    t.env.s.respostasPasta.enqueue(destino.isEmpty() ? QString() : pasta);
    if (resposta)
        t.env.s.respostasMsg.enqueue(resposta);

    FrmManutCadastro m;
    m.ImgBackup->click();

    QCOMPARE(t.env.s.ultimaMensagem(), mensagem);
    // Whatever the outcome, the source register must remain the same byte for byte.
    QCOMPARE(t.env.le(t.arquivo()), original);
    if (copiado)
        QCOMPARE(t.env.le(alvo), original);
    else if (destino == QLatin1String("existente") || destino == QLatin1String("falha"))
        QCOMPARE(t.env.le(alvo), velho);
    else
        QVERIFY(!QFileInfo::exists(alvo));
    // Looked up among all messages rather than as the last one, because a result or a cancellation
    // notice follows the question.
    if (resposta)
        QVERIFY(t.mensagens().contains(QStringLiteral("Já existe um cadastro no local especificado.\r\rDeseja sobregravar?")));
}

void TstManutencao::listaComCaixas()
{
    TelaInicio t;
    t.abre(alunos({"Ana", "Rui", "Zé"}));
    FrmManutCadastro m;
    comListaDeAlunos(t, m, [](FrmManut &f) {
        QCOMPARE(f.windowTitle(), QStringLiteral(" Cadastro de Alunos"));
        // The title bar offers no close button, so the window is left through Command1, clicked at
        // the end of this action.
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(itensDe(f.List1), (QStringList{QStringLiteral("Ana"), QStringLiteral("Rui"), QStringLiteral("Zé")}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f.List1->item(i)->flags() & Qt::ItemIsUserCheckable);
            QCOMPARE(f.List1->item(i)->checkState(), Qt::Unchecked);
        }
        QVERIFY(f.Command2->isEnabled() && f.Command4->isEnabled() && f.List1->isEnabled());
        f.Command1->click();
        QVERIFY(!f.isVisible());
    });
    // Shows that the window did open. If it had not, the checks in the action would never have run
    // and could not have failed.
    QCOMPARE(t.env.s.janelasAbertas, QStringList{QStringLiteral("FrmManut")});
}

void TstManutencao::excluiMarcadosUmaPergunta()
{
    TelaInicio t;
    FrmInicio &ini = t.abre(alunos({"Ana", "Bia", "Caio", "Davi", "Eva"}));
    FrmManutCadastro m;
    // One Yes for three ticked students: the question is asked once for the whole selection, as
    // the message list below confirms.
    t.env.s.respostasMsg.enqueue(vbYes);
    comListaDeAlunos(t, m, [&](FrmManut &f) {
        // Rows 1, 2 and 4 are Bia, Caio and Eva, which are keys 2, 3 and 5 in the file.
        marca(f, {1, 2, 4});
        // Meanwhile another computer writes a student of the same register.
        QCOMPARE(GravaPerfil(QStringLiteral("lista"), QStringLiteral("4"),
                             QStringLiteral("Davi(*)9(*)130(*)95(*)"), t.arquivo()),
                 0);
        f.Command2->click();
        QCOMPARE(itensDe(f.List1), (QStringList{QStringLiteral("Ana"), QStringLiteral("Davi")}));
        QVERIFY(f.isEnabled() && f.Command2->isEnabled());
    });
    QCOMPARE(t.mensagens(), QStringList{QStringLiteral("Deseja realmente excluir os alunos selecionados?")});
    // A deleted student keeps his line, with the value replaced by the mark Excluir. Key 4 still
    // carries the 9, 130 and 95 written while the window was open, so the deletion must touch the
    // ticked lines only; rewriting the register from the list in memory would lose them.
    QCOMPARE(t.texto(), QStringLiteral("[lista]\r\n") + linhaAluno(QStringLiteral("1"), QStringLiteral("Ana")) +
                            QStringLiteral("\r\n2=Excluir\r\n3=Excluir\r\n4=Davi(*)9(*)130(*)95(*)\r\n5=Excluir\r\n"));
    // Both lists of the start screen must follow the deletion, not just the one in the window that
    // made it.
    QCOMPARE(itensDe(ini.List1), (QStringList{QStringLiteral("Ana"), QStringLiteral("Davi")}));
    QCOMPARE(itensDe(ini.List2), (QStringList{QStringLiteral("Ana"), QStringLiteral("Davi")}));
}

void TstManutencao::excluiMarcadosNadaOuNao()
{
    TelaInicio t;
    t.abre(alunos({"Ana", "Bia"}));
    const QString antes = t.texto();
    FrmManutCadastro m;
    // The two clicks take different paths. With nothing ticked there is a notice and no question;
    // with Ana ticked the question comes, and No leaves both list and file alone.
    t.env.s.respostasMsg.enqueue(vbNo);
    comListaDeAlunos(t, m, [](FrmManut &f) {
        f.Command2->click();   // nothing ticked
        marca(f, {0});
        f.Command2->click();   // answered No
        QVERIFY(f.isEnabled());
        QCOMPARE(f.List1->count(), 2);
    });
    QCOMPARE(t.mensagens(), (QStringList{QStringLiteral("Nenhum aluno foi selecionado"),
                                         QStringLiteral("Deseja realmente excluir os alunos selecionados?")}));
    QCOMPARE(t.texto(), antes);
}

void TstManutencao::excluiTodos()
{
    TelaInicio t;
    FrmInicio &ini = t.abre(alunos({"Ana", "Bia"}));
    FrmManutCadastro m;
    // Answers are taken in the order queued, so the first click is refused and the second
    // accepted. The same question therefore appears twice in the messages.
    t.env.s.respostasMsg.enqueue(vbNo);
    t.env.s.respostasMsg.enqueue(vbYes);
    comListaDeAlunos(t, m, [&](FrmManut &f) {
        f.Command4->click();
        QCOMPARE(f.List1->count(), 2);
        f.Command4->click();
        QCOMPARE(f.List1->count(), 0);
        // With nobody left to delete, both deletion buttons go grey, but Command1 must still work
        // or the window could not be left.
        QVERIFY(!f.Command2->isEnabled() && !f.Command4->isEnabled());
        QVERIFY(f.Command1->isEnabled());
    });
    QCOMPARE(t.mensagens(), QStringList(2, QStringLiteral("Deseja realmente excluir todos os alunos deste cadastro?")));
    // Deleting all students leaves the bare header, without the Excluir marks that deleting ticked
    // ones leaves behind.
    QCOMPARE(t.env.le(t.arquivo()), QByteArray("[lista]\r\n"));
    QCOMPARE(ini.List1->count(), 0);
}

void TstManutencao::cadastroSomenteLeitura_data()
{
    QTest::addColumn<bool>("todos");
    QTest::addColumn<bool>("trava");   // refused over another user's lock file, not by the drive
    QTest::newRow("ticked students") << false << false;
    QTest::newRow("every student") << true << false;
    QTest::newRow("ticked students, another user's lock file") << false << true;
    QTest::newRow("every student, another user's lock file") << true << true;
}

void TstManutencao::cadastroSomenteLeitura()
{
    QFETCH(bool, todos);
    QFETCH(bool, trava);
    TelaInicio t;
    t.abre(alunos({"Ana", "Bia"}));
    const QString antes = t.texto();
    // Returns the notice that the message is expected to end with, or an empty text when the lock
    // file could not be given to another user; the case is then skipped, not failed.
    const QString aviso = trava ? travaDeOutroUsuario(t) : QString();
    if (trava && aviso.isEmpty())
        QSKIP("needs root to give the lock file to another user");
    if (!trava)
        t.env.s.injetaFalha(OpArquivo::Gravar, t.arquivo(), ErroPermissao);
    FrmManutCadastro m;
    t.env.s.respostasMsg.enqueue(vbYes);
    comListaDeAlunos(t, m, [&](FrmManut &f) {
        // Both students are ticked in either mode, so the two buttons aim at the same students and
        // the same outcome can be expected.
        marca(f, {0, 1});
        (todos ? f.Command4 : f.Command2)->click();
        // Still usable, so that it can be closed; nothing is lost.
        QVERIFY(f.isEnabled() && f.Command1->isEnabled());
        QCOMPARE(f.List1->count(), 2);
    });
    QCOMPARE(t.env.s.ultimaMensagem(), kSemAcesso + aviso);
    QCOMPARE(t.texto(), antes);
}

void TstManutencao::pastaIlegivelNaoAbreALista()
{
    TelaInicio t;
    t.abre(alunos({"Ana"}));
    // The write test uses a file of this name in the register's folder. Its failure must stop the
    // click before the deletion window opens, which is why no action is queued and the list of
    // opened windows must stay empty.
    t.env.s.injetaFalha(OpArquivo::Gravar, t.pasta + QStringLiteral("testevpx"), ErroCaminho);
    FrmManutCadastro m;
    m.Image3->click();
    QVERIFY(t.env.s.janelasAbertas.isEmpty());
    QVERIFY(t.env.s.ultimaMensagem().startsWith(QStringLiteral("Não foi possível gravar em ")));
}

QTEST_MAIN(TstManutencao)
#include "tst_manutencao.moc"
